// A PAF 2.x database's facts for the list rules (family/family_facts.h), read from the database
// in memory through the program's record files: each person's mark, birth and death, each
// couple's mark, marriage and spouses, and an entry's names and dates when a list writes it. A
// PAF 2.x database records no sex, divorce or annulment. A person's position is its RIN less
// one, a couple's its MRIN less one.
#pragma once

#include <memory>
#include <string_view>

#include "family/family_facts.h"
#include "platform/dos_files.h"

namespace qm {

// The facts of the PAF 2.x database at databasePath in files (a DOS path ending in "\" or ":").
// Failures, here and in every read, are the program's RunErrors ("File not found", "Subscript
// out of range" for a list of more records than the program's lists hold, ...). files must
// outlive the facts.
std::shared_ptr<const FamilyFacts> MakePafFacts(DosFiles& files, std::string_view databasePath);

}  // namespace qm
