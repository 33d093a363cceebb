// Decoding of the packed date into numbers and the report's date text.
#include "paf/packed_dates.h"

#include <iterator>
#include <string_view>

namespace qm {

namespace {

// A word's position is its stored number, so an insertion would change what existing records show;
// the "" at 0 puts January at 1.
constexpr std::string_view kDateWords[] = {
    "",          "Jan",     "Feb",       "Mar",       "Apr",       "May",       "Jun",
    "Jul",       "Aug",     "Sep",       "Oct",       "Nov",       "Dec",       "SEE NOTES",
    "SUBMITTED", "CLEARED", "UNCLEARED", "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",
    "DNS/CAN",   "DNS",     "BIC",       "CHILD",
};
constexpr int kLastMonth = 12;

// Prefixes by modifier 0-3: before, about, none, after.
constexpr std::string_view kModifierPrefixes[] = {"BEF ", "ABT ", "", "AFT "};

}  // namespace

std::string_view DateWord(int number) {
  if (number < 1 || number >= static_cast<int>(std::size(kDateWords))) return {};
  return kDateWords[number];
}

int SecondYear(const PafDate& date) {
  DateParts parts;
  DecodeDateNumbers(date, parts);
  return date[3] != 0 && parts.year != 0 ? parts.year + date[3] : 0;
}

void DecodeDateNumbers(const PafDate& date, DateParts& parts) {
  // Bytes 76 C6 66 give 118 x 16 + 12 = 1900 here and 6 x 2 + 0 = 12 below, then day 102 / 4 = 25
  // and modifier 2.
  const int year = date[0] * 16 + date[1] / 16;
  const int number = (date[1] % 16) * 2 + date[2] / 128;
  parts.text.clear();
  parts.month = static_cast<int16_t>(number);
  if (number > kLastMonth) {
    parts.day = 0;
    parts.year = 0;
    parts.modifier = -1;
    return;
  }
  parts.day = static_cast<int16_t>((date[2] / 4) % 32);
  parts.year = static_cast<int16_t>(year);
  // A stored 0 means "before", so a date without a year needs -1 to be told from it.
  parts.modifier = static_cast<int16_t>(year == 0 ? -1 : date[2] % 4);
}

void DecodePafDate(const PafDate& date, DateParts& parts) {
  const int year = date[0] * 16 + date[1] / 16;
  const int number = (date[1] % 16) * 2 + date[2] / 128;
  const int day = (date[2] / 4) % 32;
  const int modifier = date[2] % 4;
  const int secondYearOffset = date[3];

  parts.month = static_cast<int16_t>(number);
  std::string text;
  if (number > kLastMonth) {
    text = DateWord(number);
    if (text.empty()) text = " ___ ____ _____";
    parts.day = 0;
    parts.year = 0;
    parts.modifier = -1;
  } else {
    parts.day = static_cast<int16_t>(day);
    parts.year = static_cast<int16_t>(year);
    parts.modifier = static_cast<int16_t>(year == 0 ? -1 : modifier);
    if (parts.modifier >= 0) text = kModifierPrefixes[parts.modifier];
    if (day == 0) {
      text += " ___ ";
    } else {
      text += day < 10 ? "  " : " ";
      text += std::to_string(day);
      text += ' ';
    }
    text += number == 0 ? std::string_view("____") : DateWord(number);
    text += year == 0 ? std::string(" _____") : " " + std::to_string(year);
    if (secondYearOffset != 0) text += "/ " + std::to_string(year + secondYearOffset);
  }
  if (text.front() != ' ') text.insert(text.begin(), ' ');
  parts.text = std::move(text);
}

}  // namespace qm
