// Test fixture for the lists: a small PAF database built from people and marriages written out
// in the test, and a headless machine with list settings pointing at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "paf/packed_dates.h"
#include "tests/support/headless_machine.h"
#include "tools/paf_writer.h"

namespace qm::testing {

// A packed date (layout in paf/packed_dates.h): day and month-or-status number 0-31, year
// 0-4095, modifier 0 before, 1 about, 2 none, 3 after, and the second-year offset.
inline PafDate Date(int day, int month, int year, int modifier = 2, int second = 0) {
  const uint32_t bits = (static_cast<uint32_t>(year) << 12) | (static_cast<uint32_t>(month) << 7) |
                        (static_cast<uint32_t>(day) << 2) | static_cast<uint32_t>(modifier);
  return {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
          static_cast<uint8_t>(bits), static_cast<uint8_t>(second)};
}
inline constexpr PafDate kNoDate{};

struct Person {
  std::string givenNames;  // up to three, separated by blanks, each a name part
  std::string surname;
  PafDate birth = kNoDate;
  PafDate death = kNoDate;
  char mark = ' ';
};

struct Marriage {
  int16_t firstSpouseRin = 0;
  int16_t secondSpouseRin = 0;
  PafDate date = kNoDate;
  char mark = ' ';
};

// A database of the people and marriages added, numbered in the order added.
class ListDatabase {
 public:
  // RIN and MRIN count from 1 in the order given.
  int32_t Add(const Person& person) {
    people_.push_back(person);
    return static_cast<int32_t>(people_.size());
  }
  int32_t Add(const Marriage& marriage) {
    marriages_.push_back(marriage);
    return static_cast<int32_t>(marriages_.size());
  }
  int32_t individualCount() const { return static_cast<int32_t>(people_.size()); }
  int32_t marriageCount() const { return static_cast<int32_t>(marriages_.size()); }

  // Writes INDIV2.DAT, MARR2.DAT and NAME2.DAT through the sample-database writer.
  // headerBytes35 then fills offsets 35-38 of the INDIV2.DAT header, where RIN 0's death date
  // would be read.
  void Write(const std::filesystem::path& directory, PafDate headerBytes35 = kNoDate) const {
    SampleDatabase database;
    for (const Person& person : people_) {
      SampleIndividual& individual = database.individuals.emplace_back();
      individual.rin = static_cast<int32_t>(database.individuals.size());
      size_t start = 0;
      for (std::string& given : individual.givenNames) {
        if (start >= person.givenNames.size()) break;
        size_t end = person.givenNames.find(' ', start);
        if (end == std::string::npos) end = person.givenNames.size();
        given = person.givenNames.substr(start, end - start);
        start = end + 1;
      }
      individual.surname = person.surname;
      individual.mark = person.mark;
      individual.birthDate = person.birth;
      individual.deathDate = person.death;
    }
    for (const Marriage& marriage : marriages_) {
      SampleMarriage& sample = database.marriages.emplace_back();
      sample.mrin = static_cast<int32_t>(database.marriages.size());
      sample.firstSpouseRin = marriage.firstSpouseRin;
      sample.secondSpouseRin = marriage.secondSpouseRin;
      sample.mark = marriage.mark;
      sample.marriageDate = marriage.date;
    }
    WritePafDatabase(database, directory);
    if (!IsEmptyDate(headerBytes35)) {
      std::fstream file(directory / "INDIV2.DAT", std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(35);
      file.write(reinterpret_cast<const char*>(headerBytes35.data()), 4);
    }
  }

 private:
  std::vector<Person> people_;
  std::vector<Marriage> marriages_;
};

// A headless machine with the database in C:\DB\ and list settings pointing at it.
class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    settings_.databasePath = "C:\\DB\\";
    settings_.currentYear = 2026;
  }

  Machine& machine() { return headless_.machine(); }
  std::filesystem::path directory() const { return headless_.root() / "DB"; }

  int32_t Add(const Person& person) { return database_.Add(person); }
  int32_t Add(const Marriage& marriage) { return database_.Add(marriage); }

  // Writes the files and sets the record counts of the settings.
  void WriteDatabase(PafDate headerBytes35 = kNoDate) {
    database_.Write(directory(), headerBytes35);
    settings_.individualCount = database_.individualCount();
    settings_.marriageCount = database_.marriageCount();
  }

  // Entries 1..entryCount as record numbers.
  std::vector<int32_t> Entries() const {
    return {entries_.entryRecords.begin() + 1,
            entries_.entryRecords.begin() + 1 + entries_.entryCount};
  }
  // Sets the list directly, as collecting and sorting would have left it.
  void SetEntries(const std::vector<int32_t>& records) {
    entries_.entryCount = static_cast<int32_t>(records.size());
    entries_.entryKeys.assign(records.size() + 1, 0);
    entries_.entryRecords.assign(1, 0);
    entries_.entryRecords.insert(entries_.entryRecords.end(), records.begin(), records.end());
  }

  HeadlessMachine headless_;
  ListSettings settings_;
  ListEntries entries_;
  int outputChannel_ = -1;  // output channel 1, a DosFiles handle
  ListDatabase database_;
};

}  // namespace qm::testing
