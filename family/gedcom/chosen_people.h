// The people of a GEDCOM tree that a command's list keeps, and who each is to the home person
// (family/people_choice.h), decided once before the lists are made: the home person found by
// xref or name, one walk from them (family/kinship.h), and the filters over its result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "family/family_graph.h"
#include "family/kinship.h"
#include "family/people_choice.h"
#include "gedcom/gedcom_tree.h"

namespace qm {

class ChosenPeople {
 public:
  // A home person that is no xref of the tree and no name of it, or the name of several (they
  // are listed with their xrefs and birth years), is a UsageError.
  ChosenPeople(const gedcom::GedcomTree& tree, const PeopleChoice& choice);
  ~ChosenPeople();
  ChosenPeople(const ChosenPeople&) = delete;
  ChosenPeople& operator=(const ChosenPeople&) = delete;

  bool Keeps(size_t person) const { return kept_.empty() || kept_[person] != 0; }
  // A couple is kept when either spouse is.
  bool KeepsCouple(std::optional<size_t> husband, std::optional<size_t> wife) const;
  size_t keptCount() const;
  // Whether entries name relationships: a home person, and no --no-relations.
  bool namesRelations() const { return kinship_ != nullptr && relationWords_; }
  std::optional<size_t> home() const { return home_; }
  Relation RelationOf(size_t person) const;
  // The words for a person's entry, or a couple's (family/relation_words.h); "" without words.
  std::string Words(size_t person) const;
  std::string CoupleWords(std::optional<size_t> husband, std::optional<size_t> wife) const;

 private:
  void NameEveryone();

  std::optional<size_t> home_;
  bool relationWords_ = true;
  std::unique_ptr<FamilyGraph> graph_;
  std::unique_ptr<Kinship> kinship_;
  std::vector<uint8_t> kept_;  // by person, 1 for kept; empty: everyone
  // Each person's words, made once for each relationship (a million people have a few
  // thousand): the index into words_ by person.
  std::vector<uint32_t> wordsOf_;
  std::vector<std::string> words_;
};

// The person that PERSON names: an xref, with or without its @s, else a name as the lists show it
// ("Anna MÜLLER", letter case and accents ignored). A UsageError as above.
size_t FindHomePerson(const gedcom::GedcomTree& tree, const std::string& person);

}  // namespace qm
