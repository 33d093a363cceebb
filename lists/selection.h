// Choosing the entries of a list and putting them in calendar order. Records are read through
// paf/record_files and dates decoded by paf/packed_dates; the report (flow/report) reads the
// entries afterwards.
//
// The list (lists/list_entries.h): entryKeys and entryRecords, parallel signed 32-bit arrays
// created afresh (all zeros) for each list at the record count of the walked file + 1, index 0
// unused, entries at 1..entryCount. The key of an entry is
//   month x 1,000,000 + day x 10,000 + year
// of its listed date, so ascending keys run January to December, then day, then year.
//
// Which records a list admits (walked in ascending record number; "upper case" is a-z only):
//   1 all birthdays     mark not "D" (a "d" is listed); birthDate not empty; day and month given
//   2 living birthdays  mark not "D"; birthDate not empty and deathDate empty; currentYear -
//                       year (16-bit) at most kMaxLivingAge; day and month given
//   3 all marriages     mark in upper case not "D"; day and month of marriageDate given
//   4 living marriages  mark " " or, in upper case, "N"; currentYear - year (16-bit) at most
//                       kMaxMarriageYears; not both spouses with a death date (a spouse RIN of
//                       0 has none, and record 0 is not read for it); day and month given
//   6 all deaths        mark not "D"; day and month of deathDate given (not in the menu)
#pragma once

#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "lists/progress_display.h"
#include "paf/packed_dates.h"
#include "platform/dos_files.h"

namespace qm {

// The living lists' limits: the most years from a birth, or from a marriage, to the current year.
inline constexpr int16_t kMaxLivingAge = 105;
inline constexpr int16_t kMaxMarriageYears = 84;
// The most records a list walks: the entry arrays have room for no more.
inline constexpr int32_t kMaxListRecords = 16383;

// Months, days and years come from 5-, 5- and 12-bit fields, so the key stays far below 2^31
// and orders by month, then day, then year.
constexpr int32_t CalendarKey(const DateParts& parts) {
  return int32_t{parts.month} * 1'000'000 + int32_t{parts.day} * 10'000 + int32_t{parts.year};
}
constexpr int KeyMonth(int32_t key) { return key / 1'000'000; }
constexpr int KeyDay(int32_t key) { return key / 10'000 % 100; }
constexpr int KeyYear(int32_t key) { return key % 10'000; }

// Creates the entry arrays afresh and fills them for settings.listKind from the database at
// settings.databasePath, reading through files. With a progress display, shows the record
// number and the file's record count on it once per record, before it is read. Throws RunError
// "Subscript out of range", before anything is read, for a record count above 16,383 or below
// 0.
void CollectEntries(DosFiles& files, const ListSettings& settings, ListEntries& entries,
                    const ProgressDisplay* progress);

// Shell sort of entries 1..entryCount by key, each record number moving with its key: the gap
// starts at entryCount / 2 and halves down to 1; for i from gap to entryCount - 1, j from
// i - gap + 1 down by gap while j >= 1, entries j and j + gap are exchanged while the key at j
// is the greater, the chain stopping at the first pair in order. Equal keys end in exactly the
// order these steps give.
void SortEntries(ListEntries& entries);

}  // namespace qm
