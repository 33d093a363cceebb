// The character printer's reading of a stream: pages, lines and the control codes it obeys.
#include "host/printer/report_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Runs small streams through the page layout and the measuring, comparing the results with pages
// written out by hand. Each row of the table pairs a stream with its expected pages, and a
// mismatch does not stop the rows after it. Literals are split after some hex escapes because a
// following letter such as b would be read as another hex digit. The control code row passes an
// explicit length, since its zero byte would otherwise end the string.
TEST(LayOutReportPagesTest, PagesLinesAndControlCodes) {
  const struct {
    const char* name;
    std::string stream;
    std::vector<ReportPage> pages;
  } cases[] = {
      {"form feeds divide pages; the closing line end is no page",
       "one\r\ntwo\r\n\x0c\r\nthree\r\n\x12\x0c\r\n",
       {{"one", "two"}, {"", "three"}}},
      {"DC2 is left out",
       "a\x12"
       "b\r\n",
       {{"ab"}}},
      {"two form feeds give a blank sheet",
       "a\x0c\x0c"
       "b",
       {{"a"}, {}, {"b"}}},
      {"a form feed goes back to column 0",
       "ab\x0c"
       "cd",
       {{"ab"}, {"cd"}}},
      {"a carriage return overwrites the line", "abcdef\rXY\r\n", {{"XYcdef"}}},
      {"a line feed alone starts the next line at column 0", "ab\ncd\n", {{"ab", "cd"}}},
      {"trailing blanks and empty lines go; leading ones stay",
       "\r\n  x  \r\n\r\n\r\n",
       {{"", "  x"}}},
      {"nothing printed is one blank sheet", "\x12\x0c\r\n", {{}}},
      {"other control codes are glyphs",
       std::string("\x01\x00\x1b", 3),
       {{std::string("\x01\x00\x1b", 3)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LayOutReportPages(c.stream), c.pages);
  }
}

// The widest line and the longest page, whatever page they are on.
TEST(MeasureReportPagesTest, WidestLineAndLongestPage) {
  // The first page has three lines of one column, the second one line of 90, so each maximum comes
  // from a different page.
  const ReportExtent extent = MeasureReportPages("a\r\nb\r\nc\x0c" + std::string(90, 'x') + "\r\n");
  EXPECT_EQ(extent.lines, 3u);
  EXPECT_EQ(extent.columns, 90u);
}

}  // namespace
}  // namespace qm
