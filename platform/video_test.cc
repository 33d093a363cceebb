/*
 * Drives the video pages through their public calls and reads cells and cursor back, to pin down
 * wrapping, scrolling, clearing and page separation. Each test builds its own pages, which start
 * blank on page 0 with the cursor at row 1, column 1, in colours 7 on 0. Placing the cursor comes
 * before most writes, since text lands wherever the last call left it.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

// Drops trailing blanks but keeps leading ones, so an untouched row gives "". Colours are not
// looked at; tests that care about them compare cells.
std::string RowText(const VideoPages& video, int page, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(video.At(page, row, column).character));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(VideoPagesTest, LineEndOnRow24ScrollsTextAreaAndLeavesRow25) {
  VideoPages video;
  video.Locate(25, 1);
  video.Write("status");
  video.Locate(1, 1);
  for (int row = 1; row <= 24; ++row) video.WriteLine("line " + std::to_string(row));
  EXPECT_EQ(RowText(video, 0, 1), "line 2");
  EXPECT_EQ(RowText(video, 0, 23), "line 24");
  EXPECT_EQ(RowText(video, 0, 24), "");
  EXPECT_EQ(RowText(video, 0, 25), "status");
  EXPECT_EQ(video.CursorRow(), 24);
  EXPECT_EQ(video.CursorColumn(), 1);
}

TEST(VideoPagesTest, EightyCharactersAndLineEndMoveDownOneRow) {
  VideoPages video;
  video.Locate(3, 1);
  video.WriteLine(std::string(80, 'x'));
  EXPECT_EQ(video.CursorRow(), 4);
  EXPECT_EQ(video.CursorColumn(), 1);
  video.Write("y");
  EXPECT_EQ(RowText(video, 0, 4), "y");
}

TEST(VideoPagesTest, LastColumnWithoutLineEndMovesNothingUntilNextCharacter) {
  VideoPages video;
  video.Locate(24, 79);
  video.Write("ab");
  EXPECT_EQ(video.CursorRow(), 24);
  EXPECT_EQ(video.CursorColumn(), 80);
  EXPECT_EQ(RowText(video, 0, 24), std::string(78, ' ') + "ab");
  EXPECT_EQ(RowText(video, 0, 23), "");  // no scroll yet
  video.Write("c");                      // the pending wrap scrolls now
  EXPECT_EQ(RowText(video, 0, 23), std::string(78, ' ') + "ab");
  EXPECT_EQ(RowText(video, 0, 24), "c");
}

// A text written at once lands, wraps and scrolls as it does written a character at a time,
// wherever it starts and however many rows it crosses.
TEST(VideoPagesTest, ATextAtOnceIsItsCharactersOneByOne) {
  // Six characters from column 75 end exactly in column 80 with a wrap pending; 161 from row 24
  // fill two rows and one cell more, scrolling twice.
  const struct {
    int row, column;
    size_t length;
  } cases[] = {{1, 1, 80}, {3, 75, 6}, {24, 79, 3}, {24, 1, 161}, {25, 70, 30}, {25, 80, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " +" +
                 std::to_string(c.length));
    std::string text;
    for (size_t i = 0; i < c.length; ++i) text.push_back(static_cast<char>('A' + i % 26));
    VideoPages whole, single;
    for (VideoPages* video : {&whole, &single}) {
      // A different text in each row makes a missing or extra scroll show up in the cell
      // comparison.
      for (int row = 1; row <= 25; ++row) {
        video->Locate(row, 1);
        video->Write("row " + std::to_string(row));
      }
      video->SetColours(14, 4);
      video->Locate(c.row, c.column);
    }
    whole.Write(text);
    for (char character : text) single.Write(std::string_view(&character, 1));
    // A character more shows a wrap left pending alike.
    whole.Write("z");
    single.Write("z");
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(whole.At(0, row, column), single.At(0, row, column)) << row << "," << column;
      }
    }
    EXPECT_EQ(whole.CursorRow(), single.CursorRow());
    EXPECT_EQ(whole.CursorColumn(), single.CursorColumn());
  }
}

TEST(VideoPagesTest, ClearFillsTextAreaInCurrentColoursButNotRow25) {
  VideoPages video;
  video.Locate(25, 1);
  video.Write("kept");
  video.SetColours(7, 1);
  video.ClearTextArea();
  // Row 24, column 80 is the last cell cleared; the one below it in row 25 keeps its initial
  // background 0.
  EXPECT_EQ(video.At(0, 24, 80), (Cell{' ', 7, 1}));
  EXPECT_EQ(RowText(video, 0, 25), "kept");
  EXPECT_EQ(video.At(0, 25, 80).background, 0);
  EXPECT_EQ(video.CursorRow(), 1);
  EXPECT_EQ(video.CursorColumn(), 1);
}

TEST(VideoPagesTest, DrawingPageIsIndependentOfVisiblePage) {
  VideoPages video;
  video.Write("base");
  video.CopyPage(0, 1);
  video.SelectPages(1, 0);
  // The cursor is shared by all pages and still stands after "base"; without this move page 1
  // would read "baseWIN".
  video.Locate(1, 1);
  video.SetColours(14, 4);
  video.Write("WIN");
  EXPECT_EQ(RowText(video, 0, 1), "base");
  EXPECT_EQ(RowText(video, 1, 1), "WINe");
  EXPECT_EQ(video.At(1, 1, 1), (Cell{'W', 14, 4}));
}

}  // namespace
}  // namespace qm
