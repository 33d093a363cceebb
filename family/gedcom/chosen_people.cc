// The filters as sets over the tree's people: the relatives from the one walk, the descendants
// and the ancestors each by a walk of their own down or up, the surnames by their folded form.
#include "family/gedcom/chosen_people.h"

#include <unicase.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "family/gedcom/tree_graph.h"
#include "family/name_folding.h"
#include "family/relation_words.h"
#include "host/common/command_line.h"
#include "host/common/words.h"

namespace qm {

namespace {

// The surname in capitals, as the lists show it.
std::string Capitals(std::string_view surname) {
  size_t length = 0;
  uint8_t* upper = u8_toupper(reinterpret_cast<const uint8_t*>(surname.data()), surname.size(),
                              nullptr, nullptr, nullptr, &length);
  if (upper == nullptr) return std::string(surname);
  std::string text(reinterpret_cast<const char*>(upper), length);
  std::free(upper);
  return text;
}

// The name as the lists show it, given names, surname, suffix.
std::string ShownName(const gedcom::GedcomPerson& person, bool suffix) {
  std::string name(person.givenNames);
  if (!name.empty() && !person.surname.empty()) name += ' ';
  name += Capitals(person.surname);
  if (suffix && !person.nameSuffix.empty()) {
    if (!name.empty()) name += ' ';
    name += person.nameSuffix;
  }
  return name;
}

// Marks start and everyone reached from them by next (a person's parents, or children).
template <typename Next>
void MarkLine(size_t start, std::vector<uint8_t>& marked, const Next& next) {
  std::vector<size_t> waiting = {start};
  marked[start] = 1;
  while (!waiting.empty()) {
    const size_t person = waiting.back();
    waiting.pop_back();
    next(person, [&](int32_t other) {
      if (other < 0 || marked[static_cast<size_t>(other)] != 0) return;
      marked[static_cast<size_t>(other)] = 1;
      waiting.push_back(static_cast<size_t>(other));
    });
  }
}

}  // namespace

size_t FindHomePerson(const gedcom::GedcomTree& tree, const std::string& person) {
  std::string_view xref = person;
  if (xref.size() >= 3 && xref.front() == '@' && xref.back() == '@') {
    xref = xref.substr(1, xref.size() - 2);
  }
  if (const std::optional<size_t> found = tree.FindPerson(xref)) return *found;
  const std::string wanted = FoldedName(person);
  std::vector<size_t> named;
  for (size_t i = 0; i < tree.peopleCount() && !wanted.empty(); ++i) {
    const gedcom::GedcomPerson candidate = tree.person(i);
    if (FoldedName(ShownName(candidate, true)) == wanted ||
        FoldedName(ShownName(candidate, false)) == wanted) {
      named.push_back(i);
    }
  }
  if (named.empty()) {
    throw UsageError(Format(Tr("--home: no one in the file is '%s' (give a name as the lists show "
                               "it, or an xref such as I42)"),
                            person.c_str()));
  }
  if (named.size() > 1) {
    std::string message = Format(Tr("--home: '%s' names %d people; give the xref of one:"),
                                 person.c_str(), static_cast<int>(named.size()));
    for (const size_t i : named) {
      const gedcom::GedcomPerson candidate = tree.person(i);
      const int year = candidate.birth.beforeCommonEra ? 0 : candidate.birth.year;
      message += "\n  @" + std::string(candidate.xref) + "@  " + ShownName(candidate, true) + "  ";
      message += year != 0 ? Format(Tr("born %d"), year) : std::string(Tr("no birth year"));
    }
    throw UsageError(message);
  }
  return named.front();
}

ChosenPeople::ChosenPeople(const gedcom::GedcomTree& tree, const PeopleChoice& choice)
    : relationWords_(choice.relationWords) {
  const size_t people = tree.peopleCount();
  if (!choice.home.empty()) {
    home_ = FindHomePerson(tree, choice.home);
    graph_ = std::make_unique<FamilyGraph>(FamilyGraphOf(tree));
    kinship_ = std::make_unique<Kinship>(*graph_, *home_);
    if (relationWords_) NameEveryone();
  }
  if (!choice.Filters()) return;
  kept_.assign(people, 1);
  if (choice.FamilyFilter() && graph_ != nullptr) {
    std::vector<uint8_t> family(people, 0);
    const FamilyGraph& graph = *graph_;
    if (choice.relatives >= 0) {
      for (size_t i = 0; i < people; ++i) {
        const int blood = kinship_->BloodDegree(i);
        const int married = kinship_->RelativesSpouseDegree(i);
        if ((blood >= 0 && blood <= choice.relatives) ||
            (married >= 0 && married <= choice.relatives)) {
          family[i] = 1;
        }
      }
    }
    if (choice.descendants) {
      std::vector<uint8_t> line(people, 0);
      MarkLine(*home_, line, [&](size_t person, const auto& reach) {
        for (const uint32_t of : graph.familiesAsSpouse(person)) {
          for (const int32_t child : graph.children(of)) reach(child);
        }
      });
      for (size_t i = 0; i < people; ++i) {
        if (line[i] == 0) continue;
        family[i] = 1;
        for (const uint32_t of : graph.familiesAsSpouse(i)) {
          const int32_t spouse = graph.OtherSpouse(of, i);
          if (spouse >= 0) family[static_cast<size_t>(spouse)] = 1;
        }
      }
    }
    if (choice.ancestors) {
      std::vector<uint8_t> line(people, 0);
      MarkLine(*home_, line, [&](size_t person, const auto& reach) {
        for (const uint32_t of : graph.familiesAsChild(person)) {
          reach(graph.husband(of));
          reach(graph.wife(of));
        }
      });
      for (size_t i = 0; i < people; ++i) family[i] |= line[i];
    }
    kept_ = std::move(family);
  }
  if (!choice.surnames.empty()) {
    std::vector<std::string> wanted;
    for (const std::string& surname : choice.surnames) wanted.push_back(FoldedName(surname));
    for (size_t i = 0; i < people; ++i) {
      if (kept_[i] == 0) continue;
      const std::string surname = FoldedName(tree.person(i).surname);
      if (std::find(wanted.begin(), wanted.end(), surname) == wanted.end()) kept_[i] = 0;
    }
  }
}

ChosenPeople::~ChosenPeople() = default;

void ChosenPeople::NameEveryone() {
  // A relationship and the person's sex in one number; a distant relative's steps where the
  // others have up and down.
  auto key = [](const Relation& relation, Sex sex) {
    const uint64_t degrees = relation.kind == RelationKind::kDistant
                                 ? relation.steps
                                 : static_cast<uint64_t>(relation.up) << 16 | relation.down;
    return static_cast<uint64_t>(relation.kind) | static_cast<uint64_t>(relation.half) << 3 |
           static_cast<uint64_t>(relation.via) << 4 | static_cast<uint64_t>(sex) << 6 |
           degrees << 8;
  };
  std::unordered_map<uint64_t, uint32_t> known;
  wordsOf_.resize(graph_->peopleCount());
  for (size_t person = 0; person < wordsOf_.size(); ++person) {
    const Relation relation = kinship_->RelationOf(person);
    const Sex sex = graph_->sex(person);
    const auto [at, added] =
        known.emplace(key(relation, sex), static_cast<uint32_t>(words_.size()));
    if (added) words_.push_back(RelationWords(relation, sex));
    wordsOf_[person] = at->second;
  }
}

bool ChosenPeople::KeepsCouple(std::optional<size_t> husband, std::optional<size_t> wife) const {
  if (kept_.empty()) return true;
  return (husband && Keeps(*husband)) || (wife && Keeps(*wife));
}

size_t ChosenPeople::keptCount() const {
  if (kept_.empty()) return graph_ != nullptr ? graph_->peopleCount() : SIZE_MAX;
  return static_cast<size_t>(std::count(kept_.begin(), kept_.end(), 1));
}

Relation ChosenPeople::RelationOf(size_t person) const {
  return kinship_ != nullptr ? kinship_->RelationOf(person) : Relation{};
}

std::string ChosenPeople::Words(size_t person) const {
  if (!namesRelations()) return "";
  return words_[wordsOf_[person]];
}

std::string ChosenPeople::CoupleWords(std::optional<size_t> husband,
                                      std::optional<size_t> wife) const {
  if (!namesRelations()) return "";
  auto relation = [&](std::optional<size_t> spouse) {
    return spouse ? kinship_->RelationOf(*spouse) : Relation{};
  };
  auto sex = [&](std::optional<size_t> spouse) {
    return spouse ? graph_->sex(*spouse) : Sex::kUnknown;
  };
  const Relation first = relation(husband), second = relation(wife);
  switch (NameCouple(first, sex(husband), second, sex(wife))) {
    case CoupleNaming::kOwnWords:
      return CoupleOwnWords(first, sex(husband), second, sex(wife));
    case CoupleNaming::kFirst:
      return husband ? Words(*husband) : "";
    case CoupleNaming::kSecond:
      return wife ? Words(*wife) : "";
  }
  return "";
}

}  // namespace qm
