// For comparing our relationship words with Gramps' calculator (compare_relations_with_gramps.py):
// one tab-separated line a person of the GEDCOM file, as seen from the home person,
//   xref  steps (-1: no link reaches them)  words (English)
// then the counts of the family filters, one "count" line each:
//   count  descendants|descendants+spouses|ancestors|connected|relatives N  people
#include <iostream>
#include <string>

#include "family/gedcom/chosen_people.h"
#include "family/gedcom/tree_graph.h"
#include "family/kinship.h"
#include "family/relation_words.h"
#include "gedcom/gedcom_reader.h"
#include "host/common/command_line.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: relation_dump FILE.ged HOME\n";
    return 2;
  }
  qm::gedcom::GedcomWarnings warnings(argv[1]);
  qm::gedcom::GedcomRead read;
  std::string error;
  if (!qm::gedcom::ReadGedcomFile(argv[1], warnings, read, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const qm::gedcom::GedcomTree& tree = read.tree;
  try {
    const size_t home = qm::FindHomePerson(tree, argv[2]);
    const qm::FamilyGraph graph = qm::FamilyGraphOf(tree);
    const qm::Kinship kinship(graph, home);
    size_t connected = 0;
    for (size_t i = 0; i < tree.peopleCount(); ++i) {
      const qm::Relation relation = kinship.RelationOf(i);
      const bool reached = relation.kind != qm::RelationKind::kNone;
      connected += reached ? 1 : 0;
      std::cout << tree.personXref(i) << "\t"
                << (reached ? static_cast<int64_t>(relation.steps) : -1) << "\t"
                << qm::RelationWords(relation, graph.sex(i)) << "\n";
    }
    std::cout << "count\tconnected\t" << connected << "\n";
    auto count = [&](const char* name, const qm::PeopleChoice& choice) {
      const qm::ChosenPeople chosen(tree, choice);
      std::cout << "count\t" << name << "\t" << chosen.keptCount() << "\n";
    };
    qm::PeopleChoice choice;
    choice.home = argv[2];
    choice.ancestors = true;
    count("ancestors", choice);
    choice.ancestors = false;
    choice.descendants = true;
    count("descendants+spouses", choice);
    choice.descendants = false;
    for (const int degrees : {1, 2, 3, 4, 6}) {
      choice.relatives = degrees;
      count(("relatives " + std::to_string(degrees)).c_str(), choice);
    }
  } catch (const qm::UsageError& failure) {
    std::cerr << failure.what() << "\n";
    return 2;
  }
  return 0;
}
