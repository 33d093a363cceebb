// An entry's line on the wall calendar, and its lines wrapped to a width at each of the type
// sizes the month's layout tries. A line breaks between words, keeping together the death mark
// and the name after it, the years and the name before them, and the mark of a moved day; a
// unit that no line holds falls apart into its words, and only a word wider than a whole line
// (which no real name is) is broken between its letters. The lines after the first are
// indented. Where the lines go is month_layout's job.
#pragma once

#include <array>
#include <cstddef>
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

// The entries' type sizes, in points, largest first; the smallest is still readable on paper.
inline constexpr std::array<double, 8> kEntrySizes = {9.5, 9, 8.5, 8, 7.5, 7, 6.5, 6};
inline constexpr double kLargestEntrySize = kEntrySizes.front();
inline constexpr double kSmallestEntrySize = kEntrySizes.back();
// The indent of an entry's further lines, for each point of its size.
inline constexpr double kHangingIndent = 0.8;

// The words of an entry's line: "† " for one who died, the names, the years, and
// " (29 Feb)" for a 29 February shown on the 28th (or a day no month has, such as 31 April, on
// the month's last).
std::string EntryLine(const CalendarEntry& entry, const CalendarNames& names);

// One entry's lines at each entry size, wrapped when first asked for and kept.
class WrappedEntry {
 public:
  WrappedEntry(const CalendarEntry& entry, const CalendarNames& names, const TextMeasure& measure);

  // The lines at kEntrySizes[sizeIndex] for lines of the given width (the first; the further
  // ones are narrower by the indent).
  const std::vector<std::string>& Lines(size_t sizeIndex, double width, const TextMeasure& measure);
  // Whether a word had to be broken between its letters at the size (Lines first).
  bool Broken(size_t sizeIndex) const { return broken_[sizeIndex]; }

 private:
  struct Word {
    std::string text;
    double width = 0;  // at size 1
  };
  struct Unit {
    std::string text;
    double width = 0;
    std::vector<Word> words;  // of a unit of more than one word
  };

  std::vector<Unit> units_;
  double space_ = 0;
  std::array<std::vector<std::string>, kEntrySizes.size()> lines_;
  std::array<bool, kEntrySizes.size()> broken_{};
};

}  // namespace qm
