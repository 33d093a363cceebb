// An entry of a list read again for its line, by the report and by the modern front ends alike:
// the record it names (a RIN, or an MRIN for the marriage lists), its listed date, and its
// people, read in this order:
//   birthdays, deaths  the individual: its birth date (the death date for the deaths)
//   marriages          the marriage: its date, then each spouse in record order; a spouse RIN
//                      of 0 is no one recorded, and record 0 is not read for it
// Failures are the record reads' RunErrors, the first one ending the entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "lists/list_settings.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "platform/dos_files.h"

namespace qm {

// Reads entry record of a list of listKind from the database at databasePath and returns its
// listed date; onPerson(rin, individual) is called for each person as it is read, with nullptr
// for a spouse not recorded (RIN 0). What onPerson reads besides (the names) it reads in turn.
template <typename OnPerson>
PafDate ReadListedEntry(DosFiles& files, std::string_view databasePath, int16_t listKind,
                        int32_t record, OnPerson&& onPerson) {
  if (ListsMarriages(listKind)) {
    const MarriageRecord marriage = ReadMarriage(files, databasePath, record);
    for (const int16_t rin : {marriage.firstSpouseRin, marriage.secondSpouseRin}) {
      if (rin == 0) {
        onPerson(rin, static_cast<const IndividualRecord*>(nullptr));
        continue;
      }
      const IndividualRecord spouse = ReadIndividual(files, databasePath, int32_t{rin});
      onPerson(rin, &spouse);
    }
    return marriage.marriageDate;
  }
  const IndividualRecord individual = ReadIndividual(files, databasePath, record);
  onPerson(static_cast<int16_t>(record), &individual);
  return listKind == kAllDeaths ? individual.deathDate : individual.birthDate;
}

}  // namespace qm
