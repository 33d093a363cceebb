// A GEDCOM file's lists, as the family layer gives every database's: the entries of a list
// chosen from the tree by the rules below, in calendar order (the list core's key; entries of
// one key in the file's order), each read in full from the tree when it is written.
//
// Which people and families a list admits (a date admits when it gives a day and a month; the
// years are counted by year number from currentYear, as for a PAF database):
//   all birthdays          the first BIRT's date
//   living birthdays       that date with a year at most kMaxLivingAge years back, of one with
//                          no DEAT, BURI or CREM
//   all marriages          the first MARR's date
//   current marriages      that date with a year at most kMaxMarriageYears back, of a couple
//                          with no DIV or ANUL of whom neither is known to have died
//   deaths                 the first DEAT's date
// What an occurrence counts is the family layer's one rule (family/list_rules.h).
#pragma once

#include <memory>

#include "family/family_source.h"
#include "family/gedcom/chosen_people.h"
#include "family/gedcom/gedcom_database.h"
#include "lists/list_settings.h"

namespace qm {

// chosen: the people the list keeps and the words of its entries (chosen_people.h); none for
// everyone and no words.
std::unique_ptr<FamilySource> MakeGedcomFamilySource(
    std::shared_ptr<const GedcomDatabase> database, ListKind kind, int16_t currentYear,
    std::shared_ptr<const ChosenPeople> chosen = nullptr);

}  // namespace qm
