// Laying out a month, each entry's lines as entry_lines wraps them. The sheet's type size is
// found from the largest down: at each size, the days that do not fit their cells are those
// the foot must take; while the size is larger than the smallest, that may be only days that
// fit no cell at any size (their list then grows the foot, which shrinks the cells, so it is
// tried again, up to half the sheet), and the foot must hold them all. At the smallest size
// what the foot cannot take goes on to further sheets. Each entry is wrapped once for each
// size it is tried at and the lines counted from then on, so the trials cost little.
#include "calendar/month_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>

#include "calendar/entry_lines.h"
#include "calendar/month_grid.h"

namespace qm {

namespace {

constexpr size_t kSmallest = kEntrySizes.size() - 1;
// The index of kSmallestWholeWordSize.
constexpr size_t kSmallestWhole = [] {
  size_t index = 0;
  while (kEntrySizes[index] > kSmallestWholeWordSize) ++index;
  return index;
}();

constexpr double kLinePitch = 1.18;  // a line's height for each point of its size
constexpr double kAscent = 0.93;     // from a line's top to its baseline, accents included
constexpr double kCellPadding = 3;
constexpr double kTitleHeight = 28;  // from the top margin to the weekday row
constexpr double kWeekdayRowHeight = 16;
constexpr double kFootGap = 8;    // between the grid and the list at its foot
constexpr double kLegendGap = 4;  // between what stands above the legend and the legend
constexpr double kLargestFootShare = 0.5;

double Pitch(double size) { return size * kLinePitch; }

// Places an entry's lines from the line top y, the further lines indented; returns the top of
// the line below them.
double PlaceLines(CalendarSheet& sheet, const std::vector<std::string>& lines, double x, double y,
                  double size) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const double indent = i == 0 ? 0 : kHangingIndent * size;
    sheet.texts.push_back({x + indent, y + kAscent * size, size, false, lines[i]});
    y += Pitch(size);
  }
  return y;
}

// Where the parts of a sheet go.
struct SheetFrame {
  double left = 0;
  double right = 0;
  double gridTop = 0;
  double bottom = 0;  // of the area for the grid and the foot list
  double cellWidth = 0;
  double lineWidth = 0;  // of an entry's line in a cell or a foot column
};

SheetFrame FrameOf(SheetSize sheet, bool legend) {
  SheetFrame frame;
  frame.left = kPageMargin;
  frame.right = sheet.width - kPageMargin;
  frame.gridTop = kPageMargin + kTitleHeight + kWeekdayRowHeight;
  frame.bottom = sheet.height - kPageMargin - (legend ? Pitch(kLegendSize) + kLegendGap : 0);
  frame.cellWidth = (frame.right - frame.left) / 7;
  frame.lineWidth = frame.cellWidth - 2 * kCellPadding;
  return frame;
}

// The entries of one day, by index into the month's entries.
struct Day {
  int day = 0;
  std::vector<size_t> entries;
};

// Entries continued at the foot: day by day, the entries from `first` on.
struct Continued {
  const Day* day = nullptr;
  size_t first = 0;
};

class MonthLayout {
 public:
  MonthLayout(int year, int month, const std::vector<CalendarEntry>& entries,
              const CalendarNames& names, SheetSize sheet, const TextMeasure& measure,
              const std::string& legend)
      : year_(year),
        month_(month),
        names_(names),
        sheet_(sheet),
        measure_(measure),
        legend_(legend),
        frame_(FrameOf(sheet, !legend.empty())),
        weeks_(WeeksOf(year, month, names.weekStart)) {
    std::map<int, size_t> dayIndex;
    for (size_t i = 0; i < entries.size(); ++i) {
      wrapped_.emplace_back(entries[i], names);
      auto [at, added] = dayIndex.try_emplace(entries[i].day, days_.size());
      if (added) days_.push_back({entries[i].day, {}});
      days_[at->second].entries.push_back(i);
    }
    std::sort(days_.begin(), days_.end(), [](const Day& a, const Day& b) { return a.day < b.day; });
  }

  std::vector<CalendarSheet> Sheets();

 private:
  size_t LineCount(size_t entry, size_t sizeIndex) {
    return wrapped_[entry].Lines(sizeIndex, frame_.lineWidth, measure_).size();
  }
  // Whether an entry's word breaks (or words kept together part) at the size where a smaller
  // one, down to kSmallestWholeWordSize, keeps it whole.
  bool NeedlesslyBroken(size_t entry, size_t sizeIndex) {
    LineCount(entry, sizeIndex);
    if (wrapped_[entry].Flaws(sizeIndex) == 0 || sizeIndex >= kSmallestWhole) return false;
    LineCount(entry, kSmallestWhole);
    return wrapped_[entry].Flaws(sizeIndex) > wrapped_[entry].Flaws(kSmallestWhole);
  }
  // The fewest lines the entries from first on can take at the size, found without breaking
  // them.
  size_t LeastLines(const std::vector<size_t>& entries, size_t first, size_t sizeIndex) const {
    size_t lines = 0;
    for (size_t i = first; i < entries.size(); ++i) {
      lines += wrapped_[entries[i]].LeastLines(sizeIndex, frame_.lineWidth, measure_);
    }
    return lines;
  }
  const std::vector<std::string>& LinesOf(size_t entry, size_t sizeIndex) {
    return wrapped_[entry].Lines(sizeIndex, frame_.lineWidth, measure_);
  }

  double GridBottom(double footHeight) const {
    return footHeight > 0 ? frame_.bottom - footHeight - kFootGap : frame_.bottom;
  }
  double CellHeight(double footHeight) const {
    return (GridBottom(footHeight) - frame_.gridTop) / weeks_.weekCount;
  }
  // The height under a cell's day number for its entries.
  double EntryRoom(double footHeight) const {
    return CellHeight(footHeight) - 2 * kCellPadding - Pitch(kDayNumberSize);
  }

  bool Fits(const Day& day, size_t sizeIndex, double room);
  // How many of the day's entries its cell shows at the size: all where they fit, else those
  // above a last line that says how many more there are below.
  size_t Shown(const Day& day, size_t sizeIndex, double room);
  // The days' entries that their cells cannot take at the size.
  std::vector<Continued> Overflow(double footHeight, size_t sizeIndex);
  // Whether every day but those of except fits its cell at the size.
  bool OthersFit(const std::set<const Day*>& except, double footHeight, size_t sizeIndex);
  // Flows the continued entries into columns from `from`; with a sheet, places them on it.
  // Returns where it stopped: the continued list's end when all are placed. split, when
  // given, tells whether a day's list went on in another column.
  std::pair<size_t, size_t> Flow(const std::vector<Continued>& continued,
                                 std::pair<size_t, size_t> from, double top, double height,
                                 size_t sizeIndex, CalendarSheet* sheet, bool* split = nullptr);
  double FootHeightFor(const std::vector<Continued>& continued, double largest, size_t sizeIndex);

  void PlaceTitle(CalendarSheet& sheet, int number);
  void PlaceLegend(CalendarSheet& sheet);
  void PlaceGrid(CalendarSheet& sheet, double footHeight, size_t sizeIndex);

  int year_;
  int month_;
  const CalendarNames& names_;
  SheetSize sheet_;
  const TextMeasure& measure_;
  const std::string& legend_;
  SheetFrame frame_;
  MonthWeeks weeks_;
  std::vector<WrappedEntry> wrapped_;
  std::vector<Day> days_;
};

bool MonthLayout::Fits(const Day& day, size_t sizeIndex, double room) {
  // A day far too crowded is seen before its entries are wrapped at every size.
  const size_t most = static_cast<size_t>((room + 0.001) / Pitch(kEntrySizes[sizeIndex]));
  if (LeastLines(day.entries, 0, sizeIndex) > most) return false;
  size_t lines = 0;
  for (size_t entry : day.entries) {
    lines += LineCount(entry, sizeIndex);
    if (lines > most || NeedlesslyBroken(entry, sizeIndex)) return false;
  }
  return true;
}

size_t MonthLayout::Shown(const Day& day, size_t sizeIndex, double room) {
  if (Fits(day, sizeIndex, room)) return day.entries.size();
  const double pitch = Pitch(kEntrySizes[sizeIndex]);
  double used = pitch;
  size_t shown = 0;
  while (shown < day.entries.size()) {
    const double height = static_cast<double>(LineCount(day.entries[shown], sizeIndex)) * pitch;
    if (used + height > room) break;
    used += height;
    ++shown;
  }
  return shown;
}

std::vector<Continued> MonthLayout::Overflow(double footHeight, size_t sizeIndex) {
  std::vector<Continued> continued;
  const double room = EntryRoom(footHeight);
  for (const Day& day : days_) {
    const size_t shown = Shown(day, sizeIndex, room);
    if (shown < day.entries.size()) continued.push_back({&day, shown});
  }
  return continued;
}

bool MonthLayout::OthersFit(const std::set<const Day*>& except, double footHeight,
                            size_t sizeIndex) {
  const double room = EntryRoom(footHeight);
  return std::all_of(days_.begin(), days_.end(), [&](const Day& day) {
    return except.contains(&day) || Fits(day, sizeIndex, room);
  });
}

std::pair<size_t, size_t> MonthLayout::Flow(const std::vector<Continued>& continued,
                                            std::pair<size_t, size_t> from, double top,
                                            double height, size_t sizeIndex, CalendarSheet* sheet,
                                            bool* split) {
  const double size = kEntrySizes[sizeIndex];
  const double pitch = Pitch(size);
  const double headerPitch = Pitch(kDayNumberSize);
  // A little below the end, so that a list measured to fit exactly does, at any top.
  const double bottom = top + height + 0.001;
  auto [group, entry] = from;
  int column = 0;
  double y = top;
  bool headed = false;  // the group's day number stands in this column
  while (group < continued.size() && column < 7) {
    const Continued& part = continued[group];
    if (entry < part.first) entry = part.first;
    const size_t index = part.day->entries[entry];
    const double lines = static_cast<double>(LineCount(index, sizeIndex)) * pitch;
    const double need = (headed ? 0 : headerPitch) + lines;
    const bool freshColumn = y == top;
    // A day's list that a column can hold is kept whole in one column.
    bool moveOn = false;
    if (!headed && !freshColumn) {
      double whole = headerPitch;
      for (size_t i = entry; i < part.day->entries.size(); ++i) {
        whole += static_cast<double>(LineCount(part.day->entries[i], sizeIndex)) * pitch;
      }
      moveOn = whole <= height && y + whole > bottom;
    }
    if (moveOn || (y + need > bottom && !freshColumn)) {
      if (headed && split != nullptr) *split = true;
      ++column;
      y = top;
      headed = false;
      continue;
    }
    const double x = frame_.left + column * frame_.cellWidth + kCellPadding;
    if (!headed) {
      if (sheet != nullptr) {
        sheet->texts.push_back(
            {x, y + kAscent * kDayNumberSize, kDayNumberSize, true, std::to_string(part.day->day)});
      }
      y += headerPitch;
      headed = true;
    }
    if (sheet != nullptr) {
      y = PlaceLines(*sheet, LinesOf(index, sizeIndex), x, y, size);
    } else {
      y += lines;
    }
    if (++entry == part.day->entries.size()) {
      ++group;
      entry = 0;
      headed = false;
    }
  }
  return {group, entry};
}

double MonthLayout::FootHeightFor(const std::vector<Continued>& continued, double largest,
                                  size_t sizeIndex) {
  const double pitch = Pitch(kEntrySizes[sizeIndex]);
  const double step = pitch / 2;
  size_t lines = 0;
  for (const Continued& part : continued) {
    lines += 1;
    for (size_t i = part.first; i < part.day->entries.size(); ++i) {
      lines += LineCount(part.day->entries[i], sizeIndex);
    }
  }
  const double lowest =
      std::max(Pitch(kDayNumberSize) + pitch, static_cast<double>(lines) * pitch / 7);
  // The lowest list that holds every day's entries in one column, else the lowest that holds
  // them at all.
  for (const bool whole : {true, false}) {
    for (double height = lowest; height < largest; height += step) {
      bool split = false;
      const bool all =
          Flow(continued, {0, 0}, 0, height, sizeIndex, nullptr, &split).first == continued.size();
      if (all && (!whole || !split)) return height;
    }
  }
  return largest;
}

void MonthLayout::PlaceTitle(CalendarSheet& sheet, int number) {
  std::string title = names_.months[static_cast<size_t>(month_ - 1)] + " " + std::to_string(year_);
  if (number > 1) title += " (" + std::to_string(number) + ")";
  sheet.texts.push_back({frame_.left, kPageMargin + kAscent * kTitleSize, kTitleSize, true, title});
  PlaceLegend(sheet);
}

void MonthLayout::PlaceLegend(CalendarSheet& sheet) {
  if (legend_.empty()) return;
  const double top = sheet_.height - kPageMargin - Pitch(kLegendSize);
  sheet.texts.push_back({frame_.left, top + kAscent * kLegendSize, kLegendSize, false, legend_});
}

void MonthLayout::PlaceGrid(CalendarSheet& sheet, double footHeight, size_t sizeIndex) {
  const double rowTop = kPageMargin + kTitleHeight;
  for (int column = 0; column < 7; ++column) {
    const std::string& name =
        names_.weekdays[static_cast<size_t>(WeekdayOfColumn(column, names_.weekStart))];
    const double width = measure_.Width(name, true) * kWeekdaySize;
    const double x = frame_.left + (column + 0.5) * frame_.cellWidth - width / 2;
    sheet.texts.push_back({x, rowTop + kWeekdayRowHeight - 5, kWeekdaySize, true, name});
  }
  const double cellHeight = CellHeight(footHeight);
  const double room = EntryRoom(footHeight);
  const double size = kEntrySizes[sizeIndex];
  std::map<int, const Day*> dayOf;
  for (const Day& day : days_) dayOf[day.day] = &day;
  for (int week = 0; week < weeks_.weekCount; ++week) {
    for (int column = 0; column < 7; ++column) {
      const int day = weeks_.days[static_cast<size_t>(week)][static_cast<size_t>(column)];
      const double x = frame_.left + column * frame_.cellWidth;
      const double y = frame_.gridTop + week * cellHeight;
      sheet.boxes.push_back({x, y, frame_.cellWidth, cellHeight, day == 0});
      if (day == 0) continue;
      const double textX = x + kCellPadding;
      sheet.texts.push_back({textX, y + kCellPadding + kAscent * kDayNumberSize, kDayNumberSize,
                             true, std::to_string(day)});
      auto found = dayOf.find(day);
      if (found == dayOf.end()) continue;
      const Day& entries = *found->second;
      const size_t shown = Shown(entries, sizeIndex, room);
      double lineTop = y + kCellPadding + Pitch(kDayNumberSize);
      for (size_t i = 0; i < shown; ++i) {
        lineTop = PlaceLines(sheet, LinesOf(entries.entries[i], sizeIndex), textX, lineTop, size);
      }
      if (shown < entries.entries.size()) {
        sheet.texts.push_back({textX, lineTop + kAscent * size, size, true,
                               "+" + std::to_string(entries.entries.size() - shown) + " ↓"});
      }
    }
  }
}

std::vector<CalendarSheet> MonthLayout::Sheets() {
  const double largestFoot = (frame_.bottom - frame_.gridTop) * kLargestFootShare;
  // The days that no cell holds at any size: the only ones a larger size may send to the foot.
  std::set<const Day*> neverFit;
  for (const Continued& part : Overflow(0, kSmallest)) neverFit.insert(part.day);

  size_t sizeIndex = 0;
  double footHeight = 0;
  std::vector<Continued> continued;
  for (;; ++sizeIndex) {
    const bool last = sizeIndex == kSmallest;
    footHeight = 0;
    if (!last && !OthersFit(neverFit, footHeight, sizeIndex)) continue;
    continued = Overflow(footHeight, sizeIndex);
    // A foot list that cannot fit at the size even unbroken is not laid out.
    if (!last) {
      const double pitch = Pitch(kEntrySizes[sizeIndex]);
      double least = 0;
      for (const Continued& part : continued) {
        least += Pitch(kDayNumberSize) +
                 static_cast<double>(LeastLines(part.day->entries, part.first, sizeIndex)) * pitch;
      }
      if (least > 7 * largestFoot) continue;
    }
    while (!continued.empty()) {
      const double needed = FootHeightFor(continued, largestFoot, sizeIndex);
      if (needed <= footHeight) break;
      footHeight = std::min(needed, largestFoot);
      continued = Overflow(footHeight, sizeIndex);
      if (footHeight >= largestFoot) break;
    }
    if (last) break;
    if (OthersFit(neverFit, footHeight, sizeIndex) &&
        Flow(continued, {0, 0}, 0, footHeight, sizeIndex, nullptr).first == continued.size()) {
      break;
    }
  }

  std::vector<CalendarSheet> sheets(1);
  PlaceTitle(sheets[0], 1);
  PlaceGrid(sheets[0], footHeight, sizeIndex);
  std::pair<size_t, size_t> at{0, 0};
  if (!continued.empty()) {
    const double top = GridBottom(footHeight) + kFootGap;
    sheets[0].boxes.push_back(
        {frame_.left, top - kFootGap / 2, frame_.right - frame_.left, 0, false});
    at = Flow(continued, at, top, footHeight, sizeIndex, &sheets[0]);
  }
  while (at.first < continued.size()) {
    CalendarSheet& sheet = sheets.emplace_back();
    PlaceTitle(sheet, static_cast<int>(sheets.size()));
    at = Flow(continued, at, frame_.gridTop - kWeekdayRowHeight,
              frame_.bottom - frame_.gridTop + kWeekdayRowHeight, sizeIndex, &sheet);
  }
  return sheets;
}

}  // namespace

std::vector<CalendarSheet> LayOutMonth(int year, int month,
                                       const std::vector<CalendarEntry>& entries,
                                       const CalendarNames& names, SheetSize sheet,
                                       const TextMeasure& measure, const std::string& legend) {
  return MonthLayout(year, month, entries, names, sheet, measure, legend).Sheets();
}

}  // namespace qm
