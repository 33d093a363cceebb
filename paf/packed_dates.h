// The 4-byte packed date of the PAF record files, and its decoding into the numbers the lists
// sort and filter by and the text the report prints. Reading the bytes is record_files' job.
//
// A PafDate is 4 bytes in file order, byte 1 to byte 4. Bytes 1-3, read as one 24-bit number
// with byte 1 the most significant, hold four bit fields; byte 4 stands alone:
//
//   byte 1           byte 2           byte 3           byte 4
//   7 6 5 4 3 2 1 0  7 6 5 4 3 2 1 0  7 6 5 4 3 2 1 0  7 6 5 4 3 2 1 0
//   y y y y y y y y  y y y y n n n n  n d d d d d m m  s s s s s s s s
//
//   y  year, 12 bits, 0-4095 (0: no year)          = byte1 x 16 + byte2 / 16
//   n  month-or-status number, 5 bits, 0-31        = (byte2 mod 16) x 2 + byte3 / 128
//      0 no month, 1-12 January-December, 13-24 a status word, 25-31 nothing
//   d  day, 5 bits, 0-31 (0: no day)               = (byte3 / 4) mod 32
//   m  modifier, 2 bits: 0 before, 1 about, 2 none, 3 after   = byte3 mod 4
//   s  second-year offset, 0-255: 0 none, else a second year of year + s is shown
//
// Four zero bytes: no date recorded. Nothing relates the day to the month or year.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// Four bytes exactly as stored; all zero means no date is recorded.
using PafDate = std::array<uint8_t, 4>;

inline bool IsEmptyDate(const PafDate& date) {
  return date[0] == 0 && date[1] == 0 && date[2] == 0 && date[3] == 0;
}

struct DateParts {
  std::string text;
  int16_t day = 0;
  int16_t month = 0;
  int16_t year = 0;
  int16_t modifier = -1;
};

// Fills every field of parts. A date (number 0-12): text is
//   prefix  "BEF " / "ABT " / "" / "AFT " for modifier 0 / 1 / 2 / 3 (none without a year)
//   day     " ___ " for no day, "  5 " for 1-9, " 25 " for 10-31
//   month   "____" for no month, else "Jan".."Dec"
//   year    " _____" for no year, else " 1875"
//   second  "/ 1800" (year + byte 4) when byte 4 is not 0, even without a year
// and modifier is -1 when the year is 0. A status (number 13-31): text is its word, or
// " ___ ____ _____" for 25-31; day and year are 0 and modifier -1, so a status never counts as
// a date. Either way a text that does not begin with a blank gets one in front.
void DecodePafDate(const PafDate& date, DateParts& parts);

// The numbers of DecodePafDate alone (day, month, year, modifier), text left empty: for the
// collection, which sorts and filters by them and prints nothing.
void DecodeDateNumbers(const PafDate& date, DateParts& parts);

// "Jan" .. "Dec" for 1-12, the status words for 13-24, "" otherwise.
std::string_view DateWord(int number);

// The second year of a double-dated year ("1851/ 1852"): year + byte 4, or 0 when byte 4 is 0
// or the date gives no year.
int SecondYear(const PafDate& date);

}  // namespace qm
