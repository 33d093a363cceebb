// Writes sample PAF 2.x databases (INDIV2.DAT, MARR2.DAT, NAME2.DAT) for fixtures, the demo and
// benchmarks: from a readable text description, or made up at random for a benchmark. Reading
// the files back is paf/record_files' job; the layouts are written out there.
//
// The description, one record a line; blank lines and lines starting with "#" are ignored:
//
//   individual 12: Johann "Georg Adam" /Weber/; born ABT 10 Feb 1799/1800; died 12 Mar 1875; mark D
//   marriage 3: 12 + 14; married 3 Jun 1822; mark N
//
// An individual line gives its RIN (1-32767), up to three given names (a name holding blanks in
// double quotes) and the surname between slashes ("//" for none), then any of "born DATE",
// "died DATE", "mark C". A marriage line gives its MRIN (1-32767) and the two spouses' RINs (0
// for a spouse not recorded), then any of "married DATE", "mark C". A mark is one character, or
// "blank" or "zero"; it is a blank when not given. Names are UTF-8 and are stored in code page
// 437, at most 17 characters each.
//
// A DATE, shown here as it then reads in a report:
//   12 Mar 1875          "  12 Mar 1875"        Mar 1875 / 1875 / 4 Jul / Jul   (parts missing)
//   _ Mar 1875           " ___ Mar 1875"        "_" (any run of "_") marks a missing part
//   BEF 1900, ABT ..., AFT ...                  before, about, after
//   10 Feb 1799/1800     a second year (1 to 255 years after the first; "/5" with no year)
//   SUBMITTED, SEE NOTES, DNS/CAN, ...          a status word (month-or-status 13-24)
//   status 27            a month-or-status number 13-31 alone
//   bytes 76 C7 16 00    the four bytes as stored
//   none                 no date (also when the field is left out)
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "paf/packed_dates.h"

namespace qm {

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SampleIndividual {
  int32_t rin = 0;
  std::array<std::string, 3> givenNames;  // code page 437 bytes, "" for none
  std::string surname;
  char mark = ' ';
  PafDate birthDate{};
  PafDate deathDate{};
  std::string birthText;  // the dates as the description wrote them ("" when left out)
  std::string deathText;
};

struct SampleMarriage {
  int32_t mrin = 0;
  int16_t firstSpouseRin = 0;
  int16_t secondSpouseRin = 0;
  char mark = ' ';
  PafDate marriageDate{};
  std::string marriageText;
};

struct SampleDatabase {
  std::vector<SampleIndividual> individuals;
  std::vector<SampleMarriage> marriages;
};

// The bytes of the three files.
struct PafFiles {
  std::string individuals;
  std::string marriages;
  std::string names;
};

// A DATE as above. Throws DescriptionError.
PafDate ParseSampleDate(std::string_view text);

// Throws DescriptionError("line N: ...") for anything it cannot take: a malformed line, a
// RIN or MRIN given twice, a spouse never described, a name too long, an impossible date.
SampleDatabase ParseDescription(std::string_view text);

// The files of a database: headers with the highest RIN and MRIN as decimal text (RINs left out
// are zero records), and every distinct name part once in NAME2.DAT as a binary search tree
// rooted at pointer 1, ordered without regard to case (pointer 0 is an empty record: no name).
PafFiles BuildPafFiles(const SampleDatabase& database);

// Writes INDIV2.DAT, MARR2.DAT and NAME2.DAT into directory (created when missing).
void WritePafDatabase(const SampleDatabase& database, const std::filesystem::path& directory);

// A large made-up database for benchmarks: realistic names and dates of every kind, marks,
// marriages with unknown spouses, the same for the same seed on every machine. With
// distinctNames every name part is its own (a realistic name and a letter code), so that
// NAME2.DAT holds as many names as the individuals can have.
SampleDatabase MakeBenchmarkDatabase(int32_t individualCount = 16383, int32_t marriageCount = 8000,
                                     uint64_t seed = 1, bool distinctNames = false);

}  // namespace qm
