// An entry's words, kept together by no-break spaces, and wrapped by the measure.
#include "calendar/entry_lines.h"

#include <algorithm>
#include <cmath>

#include "host/common/words.h"

namespace qm {

namespace {

constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kNoBreakHyphen = "\u2011";

// A kind's mark, as its lines show it, and its item in the legend, with a sample number.
struct KindWords {
  const char* mark;
  const char* legend;
};

KindWords WordsOf(EntryKind kind) {
  switch (kind) {
    case EntryKind::kBirthday:
      return {"", N_("76: age")};
    case EntryKind::kDeadBirthday:
      return {"*", N_("* 1900: born 1900, since died")};
    case EntryKind::kWedding:
      return {"⚭", N_("⚭ 50: married 50 years")};
    case EntryKind::kPastWedding:
      return {"⚭", N_("⚭ 1950: married 1950, since ended")};
    case EntryKind::kDeath:
      return {"†", N_("† 1999: died 1999")};
  }
  return {"", ""};
}

constexpr const char* kLegendGap = "     ";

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

// The units a line breaks between, each of the words it keeps together: the mark with the
// name after it, "&" with the name after it, the number with the name before it, the mark of
// a moved 29 February whole.
using LineUnit = std::vector<std::string>;

std::vector<LineUnit> LineUnits(const CalendarEntry& entry, const CalendarNames& names) {
  std::vector<LineUnit> units;
  for (std::string& word : SplitWords(entry.names)) {
    const bool joinsNext = !units.empty() && units.back().back() == "&";
    if (joinsNext) {
      units.back().push_back(std::move(word));
    } else {
      units.push_back({std::move(word)});
    }
  }
  // Who it is, in brackets after the names, each word a unit: the words may go onto a line of
  // their own, and the names stay as they are.
  if (!entry.relation.empty()) {
    std::vector<std::string> words = SplitWords(entry.relation);
    if (!words.empty()) {
      words.front().insert(0, "(");
      words.back() += ")";
      for (std::string& word : words) units.push_back({std::move(word)});
    }
  }
  const std::string mark = WordsOf(entry.kind).mark;
  if (!mark.empty()) {
    if (units.empty()) units.emplace_back();
    units.front().insert(units.front().begin(), mark);
  }
  if (!entry.number.empty()) {
    if (units.empty()) units.emplace_back();
    units.back().push_back(entry.number);
  }
  if (entry.movedFromDay != 0 && entry.month >= 1 && entry.month <= 12) {
    // The words of the other outputs' mark ("(29 Feb)", "(29. Feb)" in German), with the
    // calendar's own short month name.
    const std::string& month = names.shortMonths[static_cast<size_t>(entry.month - 1)];
    units.push_back(SplitWords(Format(Tr("(%d %s)"), entry.movedFromDay, month.c_str())));
  }
  return units;
}

// The units' words, those of a unit joined by within, the units by blanks.
std::string Joined(const std::vector<LineUnit>& units, std::string_view within) {
  std::string text;
  for (const LineUnit& unit : units) {
    if (!text.empty()) text += ' ';
    for (size_t i = 0; i < unit.size(); ++i) {
      if (i > 0) text += within;
      text += unit[i];
    }
  }
  return text;
}

// The width of words on one line at size 1, as the sum of theirs and of the blanks between
// them: a name's words recur, and each is measured once. A hair wider than the line itself,
// so that what it says fits does.
double WordsWidth(const std::vector<std::string>& words, const TextMeasure& measure) {
  constexpr double kMargin = 0.01;
  double width = kMargin;
  for (const std::string& word : words) width += measure.Width(word, false);
  if (words.size() > 1) width += static_cast<double>(words.size() - 1) * measure.Width(" ", false);
  return width;
}

void Replace(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

WrappedEntry::WrappedEntry(const CalendarEntry& entry, const CalendarNames& names)
    : units_(LineUnits(entry, names)) {}

double WrappedEntry::LineWidth(const TextMeasure& measure) const {
  if (lineWidth_ < 0) {
    lineWidth_ = 0;
    for (const LineUnit& unit : units_) lineWidth_ += WordsWidth(unit, measure);
    if (units_.size() > 1) {
      lineWidth_ += static_cast<double>(units_.size() - 1) * measure.Width(" ", false);
    }
  }
  return lineWidth_;
}

const std::vector<std::string>& WrappedEntry::Lines(size_t sizeIndex, double width,
                                                    const TextMeasure& measure) {
  std::vector<std::string>& lines = lines_[sizeIndex];
  if (!lines.empty()) return lines;
  const double size = kEntrySizes[sizeIndex];
  // Most entries are one line at most sizes: measured once, without breaking it.
  if (LineWidth(measure) * size <= width) {
    lines.push_back(Joined(units_, " "));
    return lines;
  }
  const double indent = kHangingIndent * size;
  const double room = width - indent;
  std::string text;
  bool apart = false;
  for (const LineUnit& unit : units_) {
    bool together = unit.size() == 1 || WordsWidth(unit, measure) * size <= room;
    if (!together) {
      // Apart only where that keeps each word whole; else the word breaks and the rest of
      // the unit stays with its end.
      together = std::any_of(unit.begin(), unit.end(), [&](const std::string& word) {
        return measure.Width(word, false) * size > room;
      });
      apart = apart || !together;
    }
    // A double name ("MÜLLER-LÜDENSCHEIDT") breaks at its hyphen only where it is wider than
    // a line.
    LineUnit words = unit;
    for (std::string& word : words) {
      if (word.find('-') == std::string::npos) continue;
      if (measure.Width(word, false) * size <= room) {
        Replace(word, "-", kNoBreakHyphen);
      } else {
        apart = true;
      }
    }
    if (!text.empty()) text += ' ';
    text += Joined({words}, together ? kNoBreakSpace : " ");
  }
  WrappedText wrapped = measure.Wrap(text, size, width, indent);
  flaws_[sizeIndex] = wrapped.broken ? 2 : apart ? 1 : 0;
  lines = std::move(wrapped.lines);
  if (lines.empty()) lines.emplace_back();
  for (std::string& line : lines) {
    Replace(line, kNoBreakSpace, " ");
    Replace(line, kNoBreakHyphen, "-");
  }
  return lines;
}

size_t WrappedEntry::LeastLines(size_t sizeIndex, double width, const TextMeasure& measure) const {
  // Each line holds at most its width and the blank its break takes away.
  const double size = kEntrySizes[sizeIndex];
  const double lines =
      std::ceil(LineWidth(measure) * size / (width + measure.Width(" ", false) * size));
  return std::max<size_t>(1, static_cast<size_t>(lines));
}

std::string EntryLine(const CalendarEntry& entry, const CalendarNames& names) {
  return Joined(LineUnits(entry, names), " ");
}

std::string MarksLegend(const std::vector<CalendarEntry>& entries) {
  std::string legend;
  for (const EntryKind kind : {EntryKind::kBirthday, EntryKind::kDeadBirthday, EntryKind::kWedding,
                               EntryKind::kPastWedding, EntryKind::kDeath}) {
    const bool used = std::any_of(entries.begin(), entries.end(), [&](const CalendarEntry& entry) {
      return entry.kind == kind && (kind != EntryKind::kBirthday || !entry.number.empty());
    });
    if (!used) continue;
    if (!legend.empty()) legend += kLegendGap;
    legend += Tr(WordsOf(kind).legend);
  }
  return legend;
}

}  // namespace qm
