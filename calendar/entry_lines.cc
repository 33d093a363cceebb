// Wrapping an entry's units greedily, a line at a time.
#include "calendar/entry_lines.h"

#include <algorithm>

namespace qm {

namespace {

constexpr const char* kDeathMark = "†";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// The units a line breaks between, each of the words it keeps together: the death mark with
// the name after it, the years with the name before them, the mark of a moved 29 February
// whole. A unit that no line can hold falls apart into its words before a word is broken.
using LineUnit = std::vector<std::string>;

std::vector<LineUnit> LineUnits(const CalendarEntry& entry, const CalendarNames& names) {
  std::vector<LineUnit> units;
  for (std::string& word : SplitWords(entry.names)) units.push_back({std::move(word)});
  if (entry.died) {
    if (units.empty()) units.emplace_back();
    units.front().insert(units.front().begin(), kDeathMark);
  }
  if (entry.years) {
    if (units.empty()) units.emplace_back();
    units.back().push_back(std::to_string(*entry.years));
  }
  if (entry.movedFromDay != 0 && entry.month >= 1 && entry.month <= 12) {
    units.push_back({"(" + std::to_string(entry.movedFromDay),
                     names.shortMonths[static_cast<size_t>(entry.month - 1)] + ")"});
  }
  if (units.empty()) units.push_back({""});
  return units;
}

std::string Joined(const LineUnit& unit) {
  std::string text;
  for (const std::string& word : unit) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// Breaks a unit wider than the line between its letters, as many on each piece as fit (at
// least one).
std::vector<std::string> BreakUnit(const std::string& unit, double size, double width,
                                   const TextMeasure& measure) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t at = 0; at < unit.size();) {
    size_t next = at + 1;
    while (next < unit.size() && IsContinuationByte(unit[next])) ++next;
    const std::string letter = unit.substr(at, next - at);
    if (!piece.empty() && measure.Width(piece + letter, false) * size > width) {
      pieces.push_back(piece);
      piece.clear();
    }
    piece += letter;
    at = next;
  }
  if (!piece.empty() || pieces.empty()) pieces.push_back(piece);
  return pieces;
}

// One entry's lines at each entry size, wrapped to the line width when first asked for.
}  // namespace

WrappedEntry::WrappedEntry(const CalendarEntry& entry, const CalendarNames& names,
                           const TextMeasure& measure) {
  for (const LineUnit& unit : LineUnits(entry, names)) {
    Unit measured{Joined(unit), measure.Width(Joined(unit), false), {}};
    if (unit.size() > 1) {
      for (const std::string& word : unit) {
        measured.words.push_back({word, measure.Width(word, false)});
      }
    }
    units_.push_back(std::move(measured));
  }
  space_ = measure.Width(" ", false);
}

const std::vector<std::string>& WrappedEntry::Lines(size_t sizeIndex, double width,
                                                    const TextMeasure& measure) {
  std::vector<std::string>& lines = lines_[sizeIndex];
  if (!lines.empty()) return lines;
  const double size = kEntrySizes[sizeIndex];
  const double further = width - kHangingIndent * size;  // the width of the further lines
  // The units at this size: one that no line holds, in its words.
  std::vector<Word> words;
  for (const Unit& unit : units_) {
    if (unit.width * size > further && !unit.words.empty()) {
      words.insert(words.end(), unit.words.begin(), unit.words.end());
    } else {
      words.push_back({unit.text, unit.width});
    }
  }
  std::string line;
  double lineWidth = 0;
  for (const Word& word : words) {
    const double wordWidth = word.width * size;
    const double room = lines.empty() ? width : further;
    if (!line.empty() && lineWidth + space_ * size + wordWidth <= room) {
      line += ' ';
      line += word.text;
      lineWidth += space_ * size + wordWidth;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word.text;
    lineWidth = wordWidth;
    if (wordWidth > (lines.empty() ? width : further)) {
      broken_[sizeIndex] = true;
      std::vector<std::string> pieces = BreakUnit(word.text, size, further, measure);
      line = pieces.back();
      pieces.pop_back();
      lines.insert(lines.end(), pieces.begin(), pieces.end());
      lineWidth = measure.Width(line, false) * size;
    }
  }
  lines.push_back(line);
  return lines;
}

std::string EntryLine(const CalendarEntry& entry, const CalendarNames& names) {
  std::string line;
  for (const LineUnit& unit : LineUnits(entry, names)) {
    if (!line.empty()) line += ' ';
    line += Joined(unit);
  }
  return line;
}

}  // namespace qm
