// A command's list: collected and ordered by the list core (lists/selection) from the database
// in memory, keeping only each entry's record number and calendar key; an entry's names and
// date are read again when it is written, as the report reads each record again for its line.
// A read entry carries what every output form needs, already in UTF-8: the date as the lists
// show it, its parts, and the name or names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "family/list_names.h"
#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "lists/occurrences.h"
#include "paf/packed_dates.h"
#include "platform/dos_files.h"

namespace qm {

// One person of an entry, in UTF-8. A spouse RIN of 0 is a partner not recorded: "Unknown".
struct FamilyMember {
  int16_t rin = 0;
  std::string givenNames;      // the given names as the display name has them, "" for none
  std::string surname;         // in capitals, accented letters too
  std::string name;            // the display name: given names, blank, surname, no trailing blanks
  bool deathRecorded = false;  // the record holds a death date
};

struct FamilyEntry {
  int32_t record = 0;                // RIN, or MRIN for the anniversary lists
  PafDate storedDate{};              // the listed date as the file holds it
  std::string dateText;              // the date as the report shows it, leading blank included
  int day = 0;                       // 1-31
  int month = 0;                     // 1-12
  int year = 0;                      // 0: not given
  int secondYear = 0;                // the second year ("1851/1852"), 0 for none
  int modifier = -1;                 // 0 before, 1 about, 2 none, 3 after; -1 without a year
  std::vector<FamilyMember> people;  // the person, or the two spouses in record order
};

class FamilyList {
 public:
  // Collects the list from the database at databasePath in files (a DOS path ending in "\" or
  // ":"). The living lists count their limits from currentYear. Failures, here and in Entry(),
  // are the program's RunErrors ("File not found", "Subscript out of range", ...).
  FamilyList(DosFiles& files, std::string_view databasePath, ListKind kind, int16_t currentYear);

  ListKind kind() const { return kind_; }
  Occasion occasion() const { return InfoOf(kind_).occasion; }
  int16_t currentYear() const { return settings_.currentYear; }
  size_t size() const { return entries_.size(); }
  const ListEntries& entries() const { return entries_; }

  // Entry index (from 0), read in full from the database.
  FamilyEntry Entry(size_t index) const;

  // Reads the records of entry index as Entry() does and forgets them: a database that fails in
  // Entry() fails here, before anything of the list is written. The names are not read: they
  // come from the database in memory, where a name read cannot fail.
  void CheckEntry(size_t index) const;
  // CheckEntry for every entry.
  void CheckEntries() const;

  // The occurrences from `from` to `to`, both included, with what each counts
  // (lists/occurrences.h).
  OccurrenceWalk Occurrences(CalendarDate from, CalendarDate to) const {
    return OccurrenceWalk(*files_, settings_, entries_, from, to);
  }
  // Entry index's next occurrence on or after from, with what it counts.
  Occurrence NextOccurrence(size_t index, CalendarDate from) const;

 private:
  DosFiles* files_;
  ListKind kind_;
  ListSettings settings_;
  ListEntries entries_;
};

}  // namespace qm
