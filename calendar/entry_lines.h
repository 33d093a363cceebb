// An entry's line on the wall calendar, and its lines wrapped to a width at each of the type
// sizes the month's layout tries. A line breaks between words, keeping together the mark and
// the name after it, the number and the name before it, "&" and the name after it, and the
// mark of a moved day (joined by no-break spaces while the lines are broken), and a double name
// at its hyphen where it fits a line; words kept together that no line holds fall apart into
// their words where each word fits a line, and only a word wider than a whole line is broken
// between its letters, the number staying with its end. The lines after the first are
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

// Text broken into lines: each line's text, and whether a word had to be broken between its
// letters.
struct WrappedText {
  std::vector<std::string> lines;
  bool broken = false;
};

// Text widths and line breaking in the calendar's fonts. Abstract so the layout can be tested
// with a fixed measure; the real one is Pango's (calendar_pdf.h).
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The advance of one line of UTF-8 text at size 1, in the regular or the bold face; widths
  // grow in proportion to the size.
  virtual double Width(std::string_view text, bool bold) const = 0;
  // text (regular face) broken into lines of width at size, the lines after the first
  // narrower by indent: where the script lets a line break (a blank, after a hyphen, between
  // ideographs), never at a no-break space (U+00A0), and between letters only where a word is
  // wider than its line; such a line ends in a hyphen (U+2010). The lines keep their no-break
  // spaces.
  virtual WrappedText Wrap(std::string_view text, double size, double width,
                           double indent) const = 0;
};

// The entries' type sizes, in points, largest first: large enough to be read from across a
// room, down to the smallest still readable on paper. A page takes one of them for all its
// entries.
inline constexpr std::array<double, 13> kEntrySizes = {12,  11.5, 11,  10.5, 10,  9.5, 9,
                                                       8.5, 8,    7.5, 7,    6.5, 6};
inline constexpr double kLargestEntrySize = kEntrySizes.front();
inline constexpr double kSmallestEntrySize = kEntrySizes.back();
// The smallest size a page is made to keep a word whole or words kept together on one line:
// a longer word (a surname of 17 capitals) is broken, with a hyphen, at the page's size, as is
// a word on a page whose entries need type below it for their lines.
inline constexpr double kSmallestWholeWordSize = 10;
// The indent of an entry's further lines, for each point of its size.
inline constexpr double kHangingIndent = 0.8;

// The words of an entry's line: the mark of its kind, the names, who it is in brackets
// ("(grandmother)"), the number, and " (29 Feb)"
// for a 29 February shown on the 28th (or a day no month has, such as 31 April, on the month's
// last). Blanks only: as a reader copies it.
std::string EntryLine(const CalendarEntry& entry, const CalendarNames& names);

// The legend of the marks that entries use ("* 1900: born 1900, since died"), their items
// apart by wide gaps; "" for none.
std::string MarksLegend(const std::vector<CalendarEntry>& entries);

// One entry's lines at each entry size, wrapped when first asked for and kept.
class WrappedEntry {
 public:
  WrappedEntry(const CalendarEntry& entry, const CalendarNames& names);

  // The lines at kEntrySizes[sizeIndex] for lines of the given width (the first; the further
  // ones are narrower by the indent), with blanks for the no-break spaces.
  const std::vector<std::string>& Lines(size_t sizeIndex, double width, const TextMeasure& measure);
  // The fewest lines the entry can take at the size, found without breaking it: from its
  // width on one line.
  size_t LeastLines(size_t sizeIndex, double width, const TextMeasure& measure) const;
  // How far the lines at the size fall short (Lines first): 0 when every word is whole and
  // the words kept together are, 1 when some of those are apart, 2 when a word is broken
  // between its letters.
  int Flaws(size_t sizeIndex) const { return flaws_[sizeIndex]; }

 private:
  // The words, each group kept together on a line where it fits.
  std::vector<std::vector<std::string>> units_;
  mutable double lineWidth_ = -1;  // of the entry on one line at size 1, once measured

  double LineWidth(const TextMeasure& measure) const;
  std::array<std::vector<std::string>, kEntrySizes.size()> lines_;
  std::array<int, kEntrySizes.size()> flaws_{};
};

}  // namespace qm
