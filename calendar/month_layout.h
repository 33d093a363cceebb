// One month of the wall calendar laid out on landscape sheets, as positioned text and boxes;
// drawing them is calendar_pdf's job. The sheet holds the title (the month's name and the
// year), a row of weekday names and the month's weeks as rows of seven day cells. A cell shows
// its day's number at the top left in larger type and below it the day's entries, one an
// entry, each wrapped within the cell where it is too long for one line. A line at the sheet's
// foot explains the marks. Nothing is cut and nothing lost:
//   - all the entries of a sheet have one type size, the largest of kEntrySizes at which every
//     cell holds its day's entries with every word whole and the words kept together on one
//     line (down to kSmallestWholeWordSize: a word that breaks even there does not make a larger
//     size smaller);
//   - a day whose entries no cell holds even at the smallest size keeps in its cell those that
//     fit and a last line "+N ↓", and the rest continue in a list at the foot of the sheet,
//     under the day's number in the cell's larger type, in columns as wide as the cells; the
//     grid gives up height to the list as needed, down to half the sheet; the sheet's size is
//     then the largest at which the other cells still hold theirs and the list fits;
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
inline constexpr double kDayNumberSize = 14;
inline constexpr double kLegendSize = 8;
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
// month, in the order they are to be listed within a day. legend: the line at each sheet's
// foot (MarksLegend), "" for none.
std::vector<CalendarSheet> LayOutMonth(int year, int month,
                                       const std::vector<CalendarEntry>& entries,
                                       const CalendarNames& names, SheetSize sheet,
                                       const TextMeasure& measure, const std::string& legend = "");

}  // namespace qm
