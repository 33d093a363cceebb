/*
 * Draws the progress display on a headless machine and reads the character cells back, so the
 * figures, colours, cursor and page are checked as they stand in video memory. Two small helpers
 * turn row 25's bar into a cell count and the start of a row into text, both from page 0. The
 * tests cover single positions, drawing on a hidden page, and a short run after a longer one.
 */
#include "lists/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_machine.h"

namespace qm {
namespace {

using testing::HeadlessMachine;

constexpr ColourPair kGreenOnBlue{2, 1};  // the progress colours
constexpr const char* kScale = "   %  1                       50                     100";

// Cells of character 223 from column 7 of row 25 on.
int BarCells(HeadlessMachine& pc) {
  // Columns 7 to 80 are 74 cells; testing the limit first keeps the read from going past the row.
  int cells = 0;
  while (cells < 74 && pc.video().At(0, 25, 7 + cells).character == 223) ++cells;
  return cells;
}

std::string RowPrefix(HeadlessMachine& pc, int row, int length) {
  std::string text;
  for (int column = 1; column <= length; ++column) {
    text.push_back(static_cast<char>(pc.video().At(0, row, column).character));
  }
  return text;
}

TEST(ShowProgressTest, PercentageAndBarFollowThePosition) {
  // Both figures are truncated: 199 of 200 is 99.5 percent and 49.75 cells, shown as 99 and 49.
  const struct {
    int32_t position, total;
    const char* percentage;
    int cells;
  } cases[] = {
      {1, 200, "    0 ", 0},    {4, 200, "    2 ", 1},        {199, 200, "   99 ", 49},
      {200, 200, "  100 ", 50}, {16383, 16383, "  100 ", 50}, {1, 1, "  100 ", 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.total));
    HeadlessMachine pc;
    ShowProgress(pc.machine(), kGreenOnBlue, c.position, c.total);
    EXPECT_EQ(RowPrefix(pc, 24, 56), kScale);
    EXPECT_EQ(RowPrefix(pc, 25, 6), c.percentage);
    EXPECT_EQ(BarCells(pc), c.cells);
    EXPECT_EQ(pc.video().CursorRow(), 25);
    // Six characters of percentage come before the bar, hence column 7 plus its cells.
    EXPECT_EQ(pc.video().CursorColumn(), 7 + c.cells);
    EXPECT_EQ(pc.video().Foreground(), 2);
    EXPECT_EQ(pc.video().Background(), 1);
    for (int column = 1; column < 7 + c.cells; ++column) {
      const Cell& cell = pc.video().At(0, 25, column);
      EXPECT_EQ(cell.foreground, 2);
      EXPECT_EQ(cell.background, 1);
    }
  }
}

TEST(ShowProgressTest, WritesOnlyItsOwnCellsOnTheDrawingPage) {
  HeadlessMachine pc;
  VideoPages& video = pc.video();
  // Draw on page 1 while page 0 stays visible.
  video.SelectPages(1, 0);
  video.Locate(24, 1);
  video.Write(std::string(80, 'x'));
  video.Locate(25, 1);
  video.Write(std::string(80, 'y'));
  ShowProgress(pc.machine(), kGreenOnBlue, 4, 200);

  EXPECT_EQ(pc.RowText(0, 24).substr(0, 3), "   ");  // the visible page 0 is untouched
  EXPECT_EQ(pc.RowText(1, 24), std::string(kScale) + std::string(24, 'x'));
  // Six characters, one bar cell (4 x 50 / 200) and 73 old ones make up the 80 columns.
  EXPECT_EQ(pc.RowText(1, 25), "    2 \u2580" + std::string(73, 'y'));
}

// A report of 40 entries drawn from 200 records: the percentage runs to 20 while the bar keeps
// the 50 cells that the collection drew.
TEST(ShowProgressTest, AShorterRunLeavesTheLongerBarStanding) {
  HeadlessMachine pc;
  for (int32_t record = 1; record <= 200; ++record)
    ShowProgress(pc.machine(), kGreenOnBlue, record, 200);
  for (int32_t entry = 1; entry <= 40; ++entry)
    ShowProgress(pc.machine(), kGreenOnBlue, entry, 200);
  EXPECT_EQ(RowPrefix(pc, 25, 6), "   20 ");
  EXPECT_EQ(BarCells(pc), 50);
  // The last call writes only 40 x 50 / 200 = 10 cells, so the cursor stops inside the old bar.
  EXPECT_EQ(pc.video().CursorColumn(), 17);
}

}  // namespace
}  // namespace qm
