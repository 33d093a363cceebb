// Test fixture for the lists: a small PAF database built from people and marriages written out
// in the test, and a headless machine with a run state pointing at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flow/run_state.h"
#include "paf/packed_dates.h"
#include "tests/support/headless_machine.h"

namespace qm::testing {

// A packed date (layout in paf/packed_dates.h): day and month-or-status number 0-31, year
// 0-4095, modifier 0 before, 1 about, 2 none, 3 after, and the second-year offset.
inline PafDate Date(int day, int month, int year, int modifier = 2, int second = 0) {
  const uint32_t bits = (static_cast<uint32_t>(year) << 12) |
                        (static_cast<uint32_t>(month) << 7) |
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

// Writes a database of the people and marriages added, in the order added, into a directory.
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

  // Writes INDIV2.DAT, MARR2.DAT and NAME2.DAT. headerBytes35 fills offsets 35-38 of the
  // INDIV2.DAT header, where RIN 0's death date would be read.
  void Write(const std::filesystem::path& directory, PafDate headerBytes35 = kNoDate) const {
    std::string names(21, '\0');  // name pointer 0: record 1, never used
    auto namePointer = [&names](const std::string& text) -> uint16_t {
      if (text.empty()) return 0;
      std::string record(2, '\0');
      record += text;
      record.resize(21, '\0');
      names += record;
      return static_cast<uint16_t>(names.size() / 21 - 1);
    };

    std::string individuals = Header(people_.size(), 92);
    for (int i = 0; i < 4; ++i) individuals[35 + i] = static_cast<char>(headerBytes35[i]);
    for (const Person& person : people_) {
      std::string record(92, '\0');
      std::vector<std::string> given;
      size_t start = 0;
      while (start < person.givenNames.size()) {
        size_t end = person.givenNames.find(' ', start);
        if (end == std::string::npos) end = person.givenNames.size();
        given.push_back(person.givenNames.substr(start, end - start));
        start = end + 1;
      }
      given.resize(3);
      PutWord(record, 0, namePointer(person.surname));
      for (int i = 0; i < 3; ++i) PutWord(record, 2 + 2 * i, namePointer(given[i]));
      record[10] = person.mark;
      PutDate(record, 11, person.birth);
      PutDate(record, 35, person.death);
      individuals += record;
    }

    std::string marriages = Header(marriages_.size(), 28);
    for (const Marriage& marriage : marriages_) {
      std::string record(28, '\0');
      PutWord(record, 0, static_cast<uint16_t>(marriage.firstSpouseRin));
      PutWord(record, 2, static_cast<uint16_t>(marriage.secondSpouseRin));
      PutDate(record, 6, marriage.date);
      record[27] = marriage.mark;
      marriages += record;
    }

    std::filesystem::create_directories(directory);
    Put(directory / "INDIV2.DAT", individuals);
    Put(directory / "MARR2.DAT", marriages);
    Put(directory / "NAME2.DAT", names);
  }

  static void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

 private:
  static std::string Header(size_t count, size_t length) {
    std::string header(length, '\0');
    const std::string text = std::to_string(count);
    header.replace(1, text.size(), text);
    return header;
  }
  static void PutWord(std::string& record, size_t offset, uint16_t word) {
    record[offset] = static_cast<char>(word & 0xFF);
    record[offset + 1] = static_cast<char>(word >> 8);
  }
  static void PutDate(std::string& record, size_t offset, const PafDate& date) {
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(date[i]);
  }

  std::vector<Person> people_;
  std::vector<Marriage> marriages_;
};

// A headless machine with the database in C:\DB\ and a run state pointing at it.
class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    state_.databasePath = "C:\\DB\\";
    state_.currentYear = 2026;
  }

  Machine& machine() { return headless_.machine(); }
  std::filesystem::path directory() const { return headless_.root() / "DB"; }

  int32_t Add(const Person& person) { return database_.Add(person); }
  int32_t Add(const Marriage& marriage) { return database_.Add(marriage); }

  // Writes the files and sets the record counts of the run state.
  void WriteDatabase(PafDate headerBytes35 = kNoDate) {
    database_.Write(directory(), headerBytes35);
    state_.individualCount = database_.individualCount();
    state_.marriageCount = database_.marriageCount();
  }

  // Entries 1..entryCount as record numbers.
  std::vector<int32_t> Entries() const {
    return {state_.entryRecords.begin() + 1, state_.entryRecords.begin() + 1 + state_.entryCount};
  }
  // Sets the list directly, as collecting and sorting would have left it.
  void SetEntries(const std::vector<int32_t>& records) {
    state_.entryCount = static_cast<int32_t>(records.size());
    state_.entryKeys.assign(records.size() + 1, 0);
    state_.entryRecords.assign(1, 0);
    state_.entryRecords.insert(state_.entryRecords.end(), records.begin(), records.end());
  }

  HeadlessMachine headless_;
  RunState state_;
  ListDatabase database_;
};

}  // namespace qm::testing
