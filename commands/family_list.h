// The lists the non-interactive commands make: the four lists of the interactive program, chosen
// and ordered by the program's own selection (lists/selection), and the death anniversaries,
// which only the commands make. The list keeps only each entry's record number and calendar
// key; an entry's names and date text are read again from the database when it is written, as
// the report reads each record again for its line, so that a list of thousands needs little
// memory. A read entry carries what every output form needs, already in UTF-8: the date as the
// lists show it, its parts, and the name or names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace qm {

enum class FamilyListKind {
  kBirthdays,             // the interactive "All birthdays"
  kLivingBirthdays,       // "Birthdays only for those living"
  kAnniversaries,         // "All marriages"
  kCurrentAnniversaries,  // "Marriages only for those living"
  kDeaths,                // every individual not marked "D" whose death date gives day and month
};

// What a list celebrates, and so how its entries are worded.
enum class Occasion { kBirthday, kWedding, kDeath };

struct FamilyListInfo {
  FamilyListKind kind;
  std::string_view name;   // as given on the command line: "birthdays", "living-birthdays", ...
  std::string_view title;  // for a calendar's name: "All birthdays", ...
  Occasion occasion;
};

// "birthdays", "living-birthdays", "anniversaries", "current-anniversaries", "deaths".
std::optional<FamilyListKind> FamilyListFromName(std::string_view name);
const FamilyListInfo& InfoOf(FamilyListKind kind);
// The list names joined by ", ", for messages and help.
std::string FamilyListNames();

// One person of an entry, in UTF-8. A spouse RIN of 0 is a partner not recorded: "Unknown".
struct FamilyMember {
  int16_t rin = 0;
  std::string givenNames;  // the given names as the display name has them, "" for none
  std::string surname;     // in capitals, accented letters too
  std::string name;        // the display name: given names, blank, surname, no trailing blanks
  bool deathRecorded = false;  // the record holds a death date
};

struct FamilyEntry {
  int32_t record = 0;     // RIN, or MRIN for the anniversary lists
  std::string dateText;   // the date as the report shows it, leading blank included
  int day = 0;            // 1-31
  int month = 0;          // 1-12
  int year = 0;           // 0: not given
  int modifier = -1;      // 0 before, 1 about, 2 none, 3 after; -1 without a year
  std::vector<FamilyMember> people;  // the person, or the two spouses in record order

  // The year is given and not qualified by before, about or after: ages and years married are
  // counted only from such a year.
  bool ExactYear() const { return year != 0 && modifier == 2; }
};

// A list read from a database: the entries in list order, each its record number and the
// calendar key month * 1,000,000 + day * 10,000 + year of its date, as the program's sort
// orders them. Entry() reads an entry in full through the machine, which must stay as it is
// (the same database, files open) while the list is used.
class FamilyList {
 public:
  // Reads the list from the database at databasePath (a DOS path ending in "\" or ":"). The
  // living lists count their limits from currentYear. Failures, here and in Entry(), are the
  // program's RunErrors ("File not found", "Subscript out of range", ...).
  FamilyList(Machine& machine, std::string_view databasePath, FamilyListKind kind,
             int16_t currentYear);

  FamilyListKind kind() const { return kind_; }
  int16_t currentYear() const { return currentYear_; }
  size_t size() const { return records_.size(); }

  // The month and day of entry index's date, from its key.
  int Month(size_t index) const { return keys_[index] / 1'000'000; }
  int Day(size_t index) const { return keys_[index] / 10'000 % 100; }

  // Entry index, read in full from the database.
  FamilyEntry Entry(size_t index) const;

  // Reads every entry once and forgets it: a database that fails in Entry() fails here, before
  // anything of the list is written.
  void CheckEntries() const;

 private:
  Machine* machine_;
  std::string databasePath_;
  FamilyListKind kind_;
  int16_t currentYear_;
  std::vector<int32_t> keys_;     // in list order
  std::vector<int32_t> records_;  // the RIN or MRIN of the key at the same index
};

// Code page 437 text in UTF-8 with every lower-case letter in capitals: a to z, and the accented
// letters (u with diaeresis becomes U with diaeresis, as in MÜLLER). Other characters are kept.
std::string CapitalsInUtf8(std::string_view cp437);

}  // namespace qm
