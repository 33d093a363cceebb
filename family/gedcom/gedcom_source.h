// A GEDCOM file's facts for the list rules (family/family_facts.h), from the tree read once:
// each person's first BIRT's date, whether a DEAT, BURI or CREM is recorded and the first DEAT's
// date, each family's first MARR's date, its spouses, and the first DIV or ANUL with its date;
// and an entry's names and dates when a list writes it. A GEDCOM record has no PAF mark. A
// record's position is its place among the file's records of its kind.
#pragma once

#include <memory>

#include "family/family_facts.h"
#include "family/gedcom/gedcom_database.h"

namespace qm {

std::shared_ptr<const FamilyFacts> MakeGedcomFacts(std::shared_ptr<const GedcomDatabase> database);

}  // namespace qm
