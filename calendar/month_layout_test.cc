#include "calendar/month_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace qm {
namespace {

// 297 by 210 mm in points: 297 / 25.4 * 72 = 841.89.
constexpr SheetSize kA4Landscape{841.89, 595.276};

// Splits at any whitespace, so where a line was wrapped makes no difference to the words compared.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Every character half the size wide (a little more in bold); lines broken greedily at
// blanks, and a word wider than its line between its letters.
class FixedMeasure final : public TextMeasure {
 public:
  double Width(std::string_view text, bool bold) const override {
    double letters = 0;
    for (char c : text) letters += IsContinuationByte(c) ? 0 : 1;
    return letters * (bold ? 0.55 : 0.5);
  }
  WrappedText Wrap(std::string_view text, double size, double width, double indent) const override {
    WrappedText wrapped;
    std::string line;
    auto room = [&] { return wrapped.lines.empty() ? width : width - indent; };
    for (const std::string& word : Words(std::string(text))) {
      const std::string joined = line.empty() ? word : line + " " + word;
      if (Width(joined, false) * size <= room()) {
        line = joined;
        continue;
      }
      if (!line.empty()) wrapped.lines.push_back(line);
      line.clear();
      for (size_t at = 0; at < word.size();) {
        size_t next = at + 1;
        while (next < word.size() && IsContinuationByte(word[next])) ++next;
        const std::string letter = word.substr(at, next - at);
        if (!line.empty() && Width(line + letter, false) * size > room()) {
          wrapped.lines.push_back(line);
          wrapped.broken = true;
          line.clear();
        }
        line += letter;
        at = next;
      }
    }
    wrapped.lines.push_back(line);
    return wrapped;
  }
};

CalendarNames EnglishNames() {
  CalendarNames names;
  names.months = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  // Counted from Sunday, as CalendarNames has them; weekStart keeps its default, Monday.
  names.weekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  names.shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return names;
}

bool IsDayNumber(const PlacedText& text) { return text.bold && text.size == kDayNumberSize; }

// The day whose number is nearest above and to the left of a text: the nearest column, then
// the lowest number in it above the text.
int DayOf(const CalendarSheet& sheet, const PlacedText& text) {
  const PlacedText* best = nullptr;
  for (const PlacedText& number : sheet.texts) {
    // A number on the text's own baseline still counts as above it; the 0.01 takes up rounding in
    // x.
    if (!IsDayNumber(number) || number.x > text.x + 0.01 || number.baseline > text.baseline)
      continue;
    // A column further right wins outright; within one column the lower number does. For a text in
    // the cell of 14 March 2027 both 7 and 14 stand above it in the Sunday column, and 14 has the
    // larger baseline.
    if (best == nullptr || number.x > best->x + 0.01 ||
        (number.x > best->x - 0.01 && number.baseline > best->baseline)) {
      best = &number;
    }
  }
  // 0 is no day of a month, so a text without a number above it fails the comparison with its day.
  return best == nullptr ? 0 : std::stoi(best->text);
}

// Entries named after their day: "Ann D14N3" is the third of the 14th.
std::vector<CalendarEntry> Crowd(int month, const std::map<int, int>& countOfDay) {
  std::vector<CalendarEntry> entries;
  for (const auto& [day, count] : countOfDay) {
    for (int n = 1; n <= count; ++n) {
      CalendarEntry entry;
      entry.month = month;
      entry.day = day;
      entry.names = "Ann D" + std::to_string(day) + "N" + std::to_string(n);
      entry.number = std::to_string(40 + n);
      entries.push_back(entry);
    }
  }
  return entries;
}

// Each entry's words once, on the sheets, in its day's cell (or under its day's number at the
// foot), within the sheet and in type no smaller than the smallest.
void ExpectEveryEntryInItsDay(const std::vector<CalendarSheet>& sheets,
                              const std::vector<CalendarEntry>& entries,
                              const std::string& legend = "") {
  const CalendarNames names = EnglishNames();
  const FixedMeasure measure;
  std::multiset<std::string> expected;
  for (const CalendarEntry& entry : entries) {
    for (const std::string& word : Words(EntryLine(entry, names))) expected.insert(word);
  }
  std::multiset<std::string> found;
  for (const CalendarSheet& sheet : sheets) {
    double entrySize = 0;  // one size for every entry of a sheet
    for (const PlacedText& text : sheet.texts) {
      if (!legend.empty() && text.text == legend) continue;
      if (!text.bold) {
        if (entrySize == 0) entrySize = text.size;
        EXPECT_EQ(text.size, entrySize) << text.text;
      }
      EXPECT_GE(text.x, kPageMargin - 0.01) << text.text;
      EXPECT_LE(text.x + measure.Width(text.text, text.bold) * text.size,
                kA4Landscape.width - kPageMargin + 0.01)
          << text.text;
      EXPECT_LE(text.baseline, kA4Landscape.height - kPageMargin + 0.01) << text.text;
      if (text.bold) continue;
      EXPECT_GE(text.size, kSmallestEntrySize);
      EXPECT_LT(text.size, kDayNumberSize);
      const std::string first = Words(text.text)[0];
      const size_t d = first.find('D');
      if (d != std::string::npos) {
        EXPECT_EQ(DayOf(sheet, text), std::stoi(first.substr(d + 1))) << text.text;
      }
      for (const std::string& word : Words(text.text)) found.insert(word);
    }
  }
  EXPECT_EQ(found, expected);
}

TEST(MonthLayoutTest, EveryEntryIsWholeInItsDaysCellHoweverCrowded) {
  struct Case {
    const char* name;
    std::map<int, int> countOfDay;
    size_t sheets;
    bool foot;  // some entries continue at the foot
  };
  std::map<int, int> everyDay;
  for (int day = 1; day <= 31; ++day) everyDay[day] = 36;
  const Case kCases[] = {
      {"a few", {{1, 1}, {14, 2}, {31, 3}}, 1, false},
      {"ten on one day", {{14, 10}}, 1, false},
      {"fifteen on one day", {{14, 15}}, 1, true},
      {"sixty on one day", {{14, 60}, {15, 2}}, 1, true},
      {"three crowded days", {{3, 40}, {14, 60}, {28, 45}}, 1, true},
      {"36 on every day", everyDay, 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<CalendarEntry> entries = Crowd(3, c.countOfDay);
    const std::string legend = "76: age";
    const std::vector<CalendarSheet> sheets =
        LayOutMonth(2027, 3, entries, EnglishNames(), kA4Landscape, FixedMeasure(), legend);
    EXPECT_GE(sheets.size(), c.sheets);
    if (c.sheets == 1) {
      EXPECT_EQ(sheets.size(), 1u);
    }
    ExpectEveryEntryInItsDay(sheets, entries, legend);
    // Each sheet ends with the legend, below everything else on it.
    for (const CalendarSheet& sheet : sheets) {
      const auto found = std::find_if(sheet.texts.begin(), sheet.texts.end(),
                                      [&](const PlacedText& text) { return text.text == legend; });
      ASSERT_NE(found, sheet.texts.end());
      const double legendTop = found->baseline - found->size;
      for (const PlacedText& text : sheet.texts) {
        if (&text != &*found) {
          EXPECT_LT(text.baseline, legendTop) << text.text;
        }
      }
      for (const PlacedBox& box : sheet.boxes) EXPECT_LT(box.y + box.height, legendTop);
    }
    // A day continued at the foot says so in its cell and has its number there again.
    int markers = 0;
    std::map<std::string, int> numbers;
    for (const PlacedText& text : sheets[0].texts) {
      if (text.text.find("↓") != std::string::npos) ++markers;
      if (IsDayNumber(text)) ++numbers[text.text];
    }
    EXPECT_EQ(markers > 0, c.foot);
    if (c.sheets == 1) {
      for (const auto& [day, count] : c.countOfDay) {
        // Ten fit their cell; more are continued, in as many columns as they need.
        if (count <= 10) {
          EXPECT_EQ(numbers[std::to_string(day)], 1) << day;
        } else {
          EXPECT_GE(numbers[std::to_string(day)], 2) << day;
        }
      }
    }
    for (size_t i = 0; i < sheets.size(); ++i) {
      const std::string title = sheets[i].texts[0].text;
      EXPECT_EQ(title, i == 0 ? "March 2027" : "March 2027 (" + std::to_string(i + 1) + ")");
    }
  }
}

// A sheet's entries share one size, the largest at which every cell holds its day's entries: a
// crowded day makes its neighbours' type smaller too, but a day that no cell holds at any size
// goes on at the foot and leaves the rest large.
TEST(MonthLayoutTest, OneTypeSizeASheetTheLargestThatEveryCellHolds) {
  struct Case {
    const char* name;
    std::map<int, int> countOfDay;
    double atLeast, atMost;
    bool foot;
  };
  const Case kCases[] = {
      {"one a day", {{13, 1}, {14, 1}}, kLargestEntrySize, kLargestEntrySize, false},
      {"five fit at the largest", {{13, 1}, {14, 5}}, kLargestEntrySize, kLargestEntrySize, false},
      {"eight beside one", {{13, 1}, {14, 8}}, kSmallestEntrySize + 0.5, 9, false},
      {"ten beside one", {{13, 1}, {14, 10}}, kSmallestEntrySize, kSmallestEntrySize + 0.5, false},
      {"thirty never fit", {{13, 1}, {14, 30}}, kLargestEntrySize, kLargestEntrySize, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<CalendarEntry> entries = Crowd(3, c.countOfDay);
    const std::vector<CalendarSheet> sheets =
        LayOutMonth(2027, 3, entries, EnglishNames(), kA4Landscape, FixedMeasure());
    ASSERT_EQ(sheets.size(), 1u);
    ExpectEveryEntryInItsDay(sheets, entries);
    bool foot = false;
    for (const PlacedText& text : sheets[0].texts) {
      if (text.text.find("↓") != std::string::npos) foot = true;
      if (text.bold || text.text.find('D') == std::string::npos) continue;
      EXPECT_GE(text.size, c.atLeast) << text.text;
      EXPECT_LE(text.size, c.atMost) << text.text;
    }
    EXPECT_EQ(foot, c.foot);
  }
}

// A page takes smaller type to keep a long word whole, or a number on the line of the name
// before it, but not below kSmallestWholeWordSize: a word no line holds there is broken at the
// largest size.
TEST(MonthLayoutTest, APageShrinksToKeepALongNameWholeDownToAFloor) {
  struct Case {
    const char* name;
    size_t letters;  // of the surname, each half the size wide
    double size;
  };
  const Case kCases[] = {
      {"whole from 10.5 points", 18, 10.5},
      {"its number on its line from 10 points", 16, 10},
      {"broken at any size down to 10 points", 22, kLargestEntrySize},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<CalendarEntry> entries = Crowd(3, {{13, 1}});
    CalendarEntry entry;
    entry.month = 3;
    entry.day = 14;
    entry.names = "Ann " + std::string(c.letters, 'W');
    entry.number = "41";
    entries.push_back(entry);
    const std::vector<CalendarSheet> sheets =
        LayOutMonth(2027, 3, entries, EnglishNames(), kA4Landscape, FixedMeasure());
    ASSERT_EQ(sheets.size(), 1u);
    for (const PlacedText& text : sheets[0].texts) {
      if (!text.bold) {
        EXPECT_EQ(text.size, c.size) << text.text;
      }
    }
  }
}

TEST(MonthLayoutTest, LongNamesWrapWithinTheCellAndKeepTheirWords) {
  const FixedMeasure measure;
  const double lineWidth = (kA4Landscape.width - 2 * kPageMargin) / 7 - 6;
  struct Case {
    const char* name;
    std::string names;
    bool wordsWhole;  // every word on one line (in smaller type where need be)
  };
  const Case kCases[] = {
      {"four parts of 17 letters",
       "Maximilianbertold Friedrichwilhelms Christophorusjans SCHWARZENBERGERIN", true},
      {"a word wider than the cell", std::string(70, 'W'), false},
      {"accented", "Zoë Éléonore Ångström MÜLLER-LÜDENSCHEIDT", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CalendarEntry entry;
    entry.month = 5;
    entry.day = 9;
    entry.names = c.names;
    entry.kind = EntryKind::kDeadBirthday;
    entry.number = "1951";
    const std::vector<CalendarSheet> sheets =
        LayOutMonth(2027, 5, {entry}, EnglishNames(), kA4Landscape, measure);
    ASSERT_EQ(sheets.size(), 1u);
    std::string joined;
    int lines = 0;
    double lineStart = 0;
    for (const PlacedText& text : sheets[0].texts) {
      if (text.bold) continue;
      if (lines++ == 0) lineStart = text.x;
      EXPECT_LE(measure.Width(text.text, false) * text.size + (text.x - lineStart),
                lineWidth + 0.01)
          << text.text;
      joined += (joined.empty() ? "" : " ") + text.text;
    }
    EXPECT_GT(lines, 1);
    std::string expected = EntryLine(entry, EnglishNames());
    if (c.wordsWhole) {
      EXPECT_EQ(Words(joined), Words(expected));
    }
    std::erase(expected, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected);
  }
}

}  // namespace
}  // namespace qm
