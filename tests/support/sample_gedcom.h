// A sample database (tools/paf_writer.h) as a GEDCOM 5.5.1 file in UTF-8, for comparing a
// GEDCOM file's lists with the PAF database's: an INDI @I<RIN>@ for each individual (its name,
// and a BIRT and DEAT where it has those dates), a FAM @F<MRIN>@ for each marriage (the first
// spouse its HUSB, the second its WIFE, its date, and a DIV where its mark is other than a
// blank or N). A date is written as GEDCOM has it ("ABT 10 FEB 1851/1852"), a status word as a
// phrase. Marks of individuals have no GEDCOM form and are left out.
#pragma once

#include <string>

#include "tools/paf_writer.h"

namespace qm::testing {

std::string SampleGedcom(const SampleDatabase& database);

}  // namespace qm::testing
