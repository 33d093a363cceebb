#include "flow/progress.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/headless_machine.h"

namespace qm {
namespace {

using testing::HeadlessMachine;

constexpr ColourPair kGreenOnBlue{2, 1};  // the progress colours
constexpr const char* kScale = "   %  1                       50                     100";

// Cells of character 223 from column 7 of row 25 on.
int BarCells(HeadlessMachine& pc) {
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
  video.SelectPages(1, 0);
  video.Locate(24, 1);
  video.Write(std::string(80, 'x'));
  video.Locate(25, 1);
  video.Write(std::string(80, 'y'));
  ShowProgress(pc.machine(), kGreenOnBlue, 4, 200);

  EXPECT_EQ(pc.RowText(0, 24).substr(0, 3), "   ");  // the visible page 0 is untouched
  EXPECT_EQ(pc.RowText(1, 24), std::string(kScale) + std::string(24, 'x'));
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
  EXPECT_EQ(pc.video().CursorColumn(), 17);
}

// At every record read of the collection the progress rows, the cursor and the colours are as
// drawing the progress for that record would leave them, though the screen's display draws
// only when the figures change.
TEST(ScreenProgressTest, TheProgressAtEachReadIsThatOfItsRecord) {
  // What the screen shows of the progress: rows 24 and 25, cell by cell, the cursor, the colours.
  const auto shown = [](const VideoPages& video) {
    std::string text;
    for (int row = 24; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& cell = video.At(0, row, column);
        text += {static_cast<char>(cell.character), static_cast<char>(cell.foreground),
                 static_cast<char>(cell.background)};
      }
    }
    return text + std::to_string(video.CursorRow()) + "," + std::to_string(video.CursorColumn()) +
           "," + std::to_string(video.Foreground()) + "," + std::to_string(video.Background());
  };
  // Each record read begins with the host's OnWork: the screen is looked at there.
  struct LookingHost final : Host {
    const VideoPages* video = nullptr;
    std::function<std::string(const VideoPages&)> look;
    std::vector<std::string> seen;
    void OnKeyPoll() override {}
    void OnWork() override { seen.push_back(look(*video)); }
  } host;
  host.look = shown;
  testing::FakeFileSystem database("/db");
  database.Put("INDIV2.DAT", "");  // every record reads as zeros
  DosFiles files(database, host);
  files.MapDrive('C', "/db");
  ListSettings settings;
  settings.databasePath = "C:\\";
  settings.listKind = kAllBirthdays;
  for (const int32_t count : {1, 7, 1000, 333}) {
    SCOPED_TRACE(count);
    settings.individualCount = count;
    host.seen.clear();
    HeadlessMachine walked, drawn;
    host.video = &walked.video();
    const ScreenProgress progress(walked.machine(), settings.progressColours);
    ListEntries entries;
    CollectEntries(files, settings, entries, &progress);
    ASSERT_EQ(host.seen.size(), static_cast<size_t>(count));
    for (int32_t record = 1; record <= count; ++record) {
      ShowProgress(drawn.machine(), settings.progressColours, record, count);
      ASSERT_EQ(host.seen[static_cast<size_t>(record - 1)], shown(drawn.video())) << record;
    }
  }
}

}  // namespace
}  // namespace qm
