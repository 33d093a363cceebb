// One month of the wall calendar laid out on landscape sheets, as positioned text and boxes;
// drawing them is calendar_pdf's job. The sheet holds the title (the month's name and the
// year), a row of weekday names and the month's weeks as rows of seven day cells. A cell shows
// its day's number at the top left in larger type and below it the day's entries, one an
// entry, each wrapped within the cell where it is too long for one line. Nothing is cut and
// nothing lost:
//   - a day's entries take the largest type (kEntrySizes) at which they fit, with as few lines
//     as they can have at 8 points or more, and never a word broken where a smaller size
//     keeps it whole; a crowded day so takes smaller type, step by step down to the smallest;
//   - past that, its cell keeps the entries that fit and a last line "+N ↓", and the rest
//     continue in a list at the foot of the sheet, under the day's number in the cell's larger
//     type, in columns as wide as the cells; the grid gives up height to the list as needed,
//     down to half the sheet;
//   - what the foot cannot take goes on in further sheets of the month, titled "March 2027 (2)".
#pragma once

#include <string>
#include <vector>

#include "calendar/calendar_entry.h"
#include "calendar/entry_lines.h"
#include "calendar/time_names.h"

namespace qm {

// Sizes, in points.
inline constexpr double kTitleSize = 20;
inline constexpr double kWeekdaySize = 9;
inline constexpr double kDayNumberSize = 11;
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
  double width = 0;  // the longer side: the sheets are landscape
  double height = 0;
};

// The sheets of one month: one, or more where its entries need them. entries: those of this
// month, in the order they are to be listed within a day.
std::vector<CalendarSheet> LayOutMonth(int year, int month,
                                       const std::vector<CalendarEntry>& entries,
                                       const CalendarNames& names, SheetSize sheet,
                                       const TextMeasure& measure);

}  // namespace qm
