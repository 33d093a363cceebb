// One month of the wall calendar laid out on landscape sheets, as positioned text and boxes;
// drawing them is calendar_pdf's job. The sheet holds the title (the month's name and the
// year), a row of weekday names and the month's weeks as rows of seven day cells. A cell shows
// its day's number at the top left in larger type and below it the day's entries, one an
// entry, each wrapped within the cell where it is too long for one line. Nothing is cut and
// nothing lost:
//   - a crowded day takes smaller type, step by step down to kSmallestEntrySize;
//   - past that, its cell keeps the entries that fit and a last line "+N ↓", and the rest
//     continue in a list at the foot of the sheet, under the day's number in the cell's larger
//     type, in columns as wide as the cells; the grid gives up height to the list as needed,
//     down to half the sheet;
//   - what the foot cannot take goes on in further sheets of the month, titled "March 2027 (2)".
// A word wider than a whole line (which no real name is) is broken between its letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_entry.h"
#include "calendar/time_names.h"

namespace qm {

// Text widths in the calendar's font. Abstract so the layout can be tested with a fixed
// measure; the real one is cairo's (calendar_pdf.h).
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The advance of UTF-8 text at size 1, in the regular or the bold face; widths grow in
  // proportion to the size.
  virtual double Width(std::string_view text, bool bold) const = 0;
};

// Sizes, in points.
inline constexpr double kTitleSize = 20;
inline constexpr double kWeekdaySize = 9;
inline constexpr double kDayNumberSize = 11;
inline constexpr double kLargestEntrySize = 9.5;
inline constexpr double kSmallestEntrySize = 6;  // still readable on paper
inline constexpr double kPageMargin = 28;

// One run of text: its left end and baseline in points from the sheet's top left corner.
struct PlacedText {
  double x = 0;
  double baseline = 0;
  double size = 0;
  bool bold = false;
  std::string text;
};

// A rectangle drawn as a thin frame; a shaded one (a cell of no day) is filled light grey.
struct PlacedBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool shaded = false;
};

struct CalendarSheet {
  std::vector<PlacedBox> boxes;
  std::vector<PlacedText> texts;
};

struct SheetSize {
  double width = 0;   // the longer side: the sheets are landscape
  double height = 0;
};

// The words of an entry's line: "† " for one who died, the names, the years, and
// " (29 Feb)" for a 29 February shown on the 28th (or a
// day no month has, such as 31 April, on the month's last).
std::string EntryLine(const CalendarEntry& entry, const CalendarNames& names);

// The sheets of one month: one, or more where its entries need them. entries: those of this
// month, in the order they are to be listed within a day.
std::vector<CalendarSheet> LayOutMonth(int year, int month, const std::vector<CalendarEntry>& entries,
                                       const CalendarNames& names, SheetSize sheet,
                                       const TextMeasure& measure);

}  // namespace qm
