#include "tests/support/gedcom_dump.h"

namespace qm::gedcom {

namespace {

std::string Date(const GedcomDate& date) {
  if (date.empty()) return "";
  return std::to_string(static_cast<int>(date.qualifier)) + "|" + std::to_string(date.day) + "|" +
         std::to_string(date.month) + "|" + std::to_string(date.year) + "|" +
         std::to_string(date.secondYear) + "|" + std::to_string(static_cast<int>(date.calendar)) +
         "|" + (date.beforeCommonEra ? "BCE|" : "|") + std::string(date.text);
}

}  // namespace

std::string DumpTree(const GedcomTree& tree, bool lines) {
  std::string text;
  auto end = [&](int64_t line) {
    if (lines) text += "\t" + std::to_string(line);
    text += "\n";
  };
  for (size_t i = 0; i < tree.peopleCount(); ++i) {
    const GedcomPerson person = tree.person(i);
    text += "P\t" + std::string(person.xref) + "\t" + std::string(person.givenNames) + "\t" +
            std::string(person.surname) + "\t" + std::string(person.nameSuffix) + "\t" +
            Date(person.birth) + "\t" + (person.dead ? "1" : "0") + "\t" + Date(person.death) +
            "\t" + "UMF"[static_cast<int>(person.sex)];
    end(person.lineNumber);
  }
  for (size_t i = 0; i < tree.familyCount(); ++i) {
    const GedcomFamily family = tree.family(i);
    auto xref = [&tree](std::optional<size_t> index) {
      return index ? std::string(tree.person(*index).xref) : std::string();
    };
    text += "F\t" + std::string(family.xref) + "\t" + xref(family.husband) + "\t" +
            xref(family.wife) + "\t" + Date(family.marriage) + "\t" + (family.divorced ? "1" : "0");
    text += "\t";
    const char* separator = "";
    for (const int32_t child : tree.familyLinks(i).children) {
      text.append(separator).append(tree.personXref(static_cast<size_t>(child)));
      separator = ",";
    }
    end(family.lineNumber);
  }
  return text;
}

}  // namespace qm::gedcom
