// The character printer's reading of the stream: a small table of the control codes it obeys,
// and the trimming that leaves each page as the paper shows it.
#include "host/printer/report_pages.h"

#include <algorithm>

#include "platform/code_page_437.h"

namespace qm {

namespace {

// Lays a printer stream out as the lines each sheet would show. A reader walks the bytes once,
// keeping its position between calls, and writes glyphs into a grid that grows as they land. Each
// page is trimmed before it is handed over. The two functions at the end drive that same reader to
// its end, one keeping the pages, the other only their largest dimensions.
constexpr char kLineFeed = '\x0A';
constexpr char kFormFeed = '\x0C';
constexpr char kCarriageReturn = '\x0D';
constexpr char kDc2 = '\x12';

bool IsBlank(char code) {
  const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
  return glyph == U' ' || glyph == U'\u00A0';
}

// Lines are cut first, so that a line of blanks alone counts as empty when the page's end is
// trimmed.
void TrimPage(ReportPage& page) {
  for (std::string& line : page) {
    size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1])) --end;
    line.resize(end);
  }
  while (!page.empty() && page.back().empty()) page.pop_back();
}

}  // namespace

bool ReportPageReader::Next(ReportPage& page) {
  if (ended_) return false;
  page.clear();
  size_t row = 0;
  size_t column = 0;
  bool formFeed = false;
  // A form feed still advances at_ before the loop ends, so the next call starts just past it.
  for (; at_ < stream_.size() && !formFeed; ++at_) {
    const char code = stream_[at_];
    switch (code) {
      case kLineFeed:
        ++row;
        column = 0;
        continue;
      case kCarriageReturn:
        column = 0;
        continue;
      case kFormFeed:
        formFeed = true;
        continue;
      case kDc2:
        continue;
      default:
        break;
    }
    // Rows come into being only when a glyph lands: "\n\nx" makes three, the first two empty.
    if (page.size() <= row) page.resize(row + 1);
    std::string& line = page[row];
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column++] = code;
  }
  TrimPage(page);
  if (!formFeed) {
    ended_ = true;
    // For "a\f" the second call stops here; an empty stream has given no page yet and yields one
    // blank.
    if (gavePage_ && page.empty()) return false;  // what the last form feed began holds nothing
  }
  gavePage_ = true;
  return true;
}

std::vector<ReportPage> LayOutReportPages(std::string_view stream) {
  std::vector<ReportPage> pages;
  ReportPageReader reader(stream);
  for (ReportPage page; reader.Next(page);) pages.push_back(page);
  return pages;
}

ReportExtent MeasureReportPages(std::string_view stream) {
  ReportExtent extent;
  ReportPageReader reader(stream);
  for (ReportPage page; reader.Next(page);) {
    extent.lines = std::max(extent.lines, page.size());
    for (const std::string& line : page) extent.columns = std::max(extent.columns, line.size());
  }
  return extent;
}

}  // namespace qm
