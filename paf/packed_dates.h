// The 4-byte packed date of the PAF record files, and its decoding into numbers and text.
// (Bit layout written out here by the implementation.)
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

void DecodePafDate(const PafDate& date, DateParts& parts);
// "Jan" .. "Dec" for 1-12, the status words for 13-24, "" otherwise.
std::string DateWord(int number);

}  // namespace qm
