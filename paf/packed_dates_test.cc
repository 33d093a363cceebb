/*
 * Runs packed dates, given as raw bytes, through both decoders and compares every field with one
 * shared table, so the full decoding and the numbers-only one cannot differ in day, month, year or
 * modifier without a failure. The results are filled with stale values first, which exposes a
 * field that a decoder leaves alone. The word lookup is then checked by itself, inside and outside
 * its range.
 */
#include "paf/packed_dates.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// "·" in a text stands for one blank.
std::string Blanks(std::string text) {
  // The dot is two bytes in UTF-8, so a match advances by two; at the last byte compare sees one
  // byte only and cannot match.
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "\xC2\xB7") == 0) {
      out.push_back(' ');
      at += 2;
    } else {
      out.push_back(text[at++]);
    }
  }
  return out;
}

// No row expects 99, so a field left unwritten fails its comparison.
constexpr int kStale = 99;

// For example, 70 71 29 01 gives year 112 x 16 + 7 = 1799, month 1 x 2 = 2, day 41 / 4 = 10 and
// modifier 1; byte 4 adds the second year, 1800.
TEST(PackedDatesTest, DecodesEveryKindOfDate) {
  struct Case {
    PafDate bytes;
    const char* text;
    int day, month, year, modifier;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, "·___·____·_____", 0, 0, 0, -1},
      {{0x76, 0xC0, 0x96, 0x00}, "··5·Jan·1900", 5, 1, 1900, 2},
      {{0x76, 0xC6, 0x66, 0x00}, "·25·Dec·1900", 25, 12, 1900, 2},
      {{0x75, 0x31, 0xB0, 0x00}, "·BEF··12·Mar·1875", 12, 3, 1875, 0},
      {{0x70, 0x71, 0x29, 0x01}, "·ABT··10·Feb·1799/·1800", 10, 2, 1799, 1},
      {{0x79, 0x00, 0x03, 0x00}, "·AFT··___·____·1936", 0, 0, 1936, 3},
      {{0x00, 0x03, 0x92, 0x00}, "··4·Jul·_____", 4, 7, 0, -1},
      {{0x7A, 0x83, 0x02, 0x00}, "·___·Jun·1960", 0, 6, 1960, 2},
      {{0x00, 0x00, 0x00, 0x05}, "·___·____·_____/·5", 0, 0, 0, -1},
      {{0xFF, 0xF6, 0x7F, 0xFF}, "·AFT··31·Dec·4095/·4350", 31, 12, 4095, 3},
      {{0x00, 0x00, 0x03, 0x00}, "·___·____·_____", 0, 0, 0, -1},  // no year: no modifier
      {{0x00, 0x00, 0x00, 0x00}, "·___·____·_____", 0, 0, 0, -1},
      // Status values: the word alone; day, year and modifier set to say "no date".
      {{0x76, 0xC7, 0x16, 0x00}, "·SUBMITTED", 0, 14, 0, -1},
      {{0x00, 0x06, 0x80, 0x00}, "·SEE·NOTES", 0, 13, 0, -1},
      {{0x00, 0x0C, 0x00, 0x00}, "·CHILD", 0, 24, 0, -1},
      {{0x00, 0x0D, 0x00, 0x00}, "·___·____·_____", 0, 26, 0, -1},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "·___·____·_____", 0, 31, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DateParts parts{"stale", kStale, kStale, kStale, kStale};
    DecodePafDate(c.bytes, parts);
    EXPECT_EQ(parts.text, Blanks(c.text));
    EXPECT_EQ(parts.day, c.day);
    EXPECT_EQ(parts.month, c.month);
    EXPECT_EQ(parts.year, c.year);
    EXPECT_EQ(parts.modifier, c.modifier);

    DateParts numbers{"stale", kStale, kStale, kStale, kStale};
    DecodeDateNumbers(c.bytes, numbers);
    // "stale" must not survive when a DateParts is used again.
    EXPECT_EQ(numbers.text, "");
    EXPECT_EQ(numbers.day, c.day);
    EXPECT_EQ(numbers.month, c.month);
    EXPECT_EQ(numbers.year, c.year);
    EXPECT_EQ(numbers.modifier, c.modifier);
  }
}

// 25 is the first number past the table and 31 the highest that five bits hold; -1 and 1000 show
// that the lookup checks its index itself.
TEST(PackedDatesTest, DateWords) {
  struct Case {
    int number;
    const char* word;
  } cases[] = {{-1, ""},          {0, ""},           {1, "Jan"},        {5, "May"},
               {12, "Dec"},       {13, "SEE NOTES"}, {15, "CLEARED"},   {16, "UNCLEARED"},
               {17, "COMPLETED"}, {18, "CANCELLED"}, {19, "STILLBORN"}, {20, "INFANT"},
               {21, "DNS/CAN"},   {22, "DNS"},       {23, "BIC"},       {24, "CHILD"},
               {25, ""},          {31, ""},          {1000, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(DateWord(c.number), c.word);
  }
}

}  // namespace
}  // namespace qm
