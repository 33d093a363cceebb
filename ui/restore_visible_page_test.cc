// RestoreVisiblePage with the page stack that ShowWindow builds, on the headless machine.
#include "ui/restore_visible_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_error.h"
#include "tests/support/headless_machine.h"
#include "ui/window_box.h"

namespace qm {
namespace {

using qm::testing::HeadlessMachine;

// A known base screen in 7 on 1, cursor at row 24.
void DrawBaseScreen(HeadlessMachine& hm) {
  hm.video().SetColours(7, 1);
  hm.video().ClearTextArea();
  for (int row = 1; row <= 24; ++row) {
    hm.video().Locate(row, 1);
    hm.video().Write("base row " + std::to_string(row));
  }
  hm.video().Locate(24, 1);
}

// Only the place and the mode vary. In mode 0 the window returns without reading the keyboard, so
// such tests need no scripted keys.
WindowDescription Window(int16_t top, int16_t left, int16_t mode = 0) {
  return WindowDescription{.mode = mode,
                           .edge = 2,
                           .top = top,
                           .left = left,
                           .edgeFg = 14,
                           .edgeBg = 7,
                           .textFg = 0,
                           .textBg = 7,
                           .barFg = 15,
                           .barBg = 0,
                           .titleFg = 14,
                           .titleBg = 7,
                           .footFg = 14,
                           .footBg = 7,
                           .choice = 1};
}

TEST(RestoreVisiblePageTest, ShowsExactlyTheFormerScreenAfterPromptsOverTheWindow) {
  HeadlessMachine hm;
  DrawBaseScreen(hm);
  // A copy of the page's cells, taken before the window opens, to compare with at the end.
  const PageCells base = hm.video().Page(0);
  // Scripted before ShowWindow, which does not return until the menu has a choice. '4' is the hot
  // key of the fourth line and chooses it without Enter.
  hm.Key('4');
  WindowDescription window = Window(11, 20, 2);
  ShowWindow(hm.machine(), window,
             MenuLines{1, {"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other"}}, " Where? ", "");
  ASSERT_EQ(window.choice, 4);
  // A prompt and typed input over the window, then a scroll of the whole text area.
  hm.video().SetColours(7, 1);
  // ShowWindow left page 1 as the drawing page, so this text and the scroll after it go there and
  // page 0 keeps the former screen.
  hm.video().Locate(12, 10);
  hm.video().Write("Location of PAF database: C:\\GENEALOGY");
  hm.video().Locate(24, 1);
  hm.video().WriteLine("scrolled");
  hm.video().Locate(25, 1);
  hm.video().Write("row 25");
  hm.video().SetColours(3, 4);
  // Colours and a cursor place not used before in this test, so a restore that reset either of
  // them would fail the checks below.
  hm.video().Locate(5, 6, true);

  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
  EXPECT_EQ(hm.video().DrawingPage(), 0);
  EXPECT_EQ(hm.video().Page(0), base);
  // Neither the cursor nor the colours move.
  EXPECT_EQ(hm.video().CursorRow(), 5);
  EXPECT_EQ(hm.video().CursorColumn(), 6);
  EXPECT_TRUE(hm.video().CursorVisible());
  EXPECT_EQ(hm.video().Foreground(), 3);
  EXPECT_EQ(hm.video().Background(), 4);
}

TEST(RestoreVisiblePageTest, OnPageZeroNothingChanges) {
  HeadlessMachine hm;
  DrawBaseScreen(hm);
  hm.video().CopyPage(0, 1);
  hm.video().Locate(3, 9, true);
  const PageCells base = hm.video().Page(0);
  // With page 0 visible the function returns before it selects anything; without that test it
  // would ask for page -1.
  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
  EXPECT_EQ(hm.video().DrawingPage(), 0);
  EXPECT_EQ(hm.video().Page(0), base);
  EXPECT_EQ(hm.video().CursorRow(), 3);
  EXPECT_EQ(hm.video().CursorColumn(), 9);
}

TEST(RestoreVisiblePageTest, NestedWindowsStepBackOnePageAtATime) {
  HeadlessMachine hm;
  DrawBaseScreen(hm);
  const PageCells base = hm.video().Page(0);
  WindowDescription first = Window(3, 3);
  ShowWindow(hm.machine(), first, MenuLines{1, {"first window"}}, "", "");
  // The second window works on page 2, over a copy of page 1, so page 1 must still equal this when
  // the second window is gone.
  const PageCells firstScreen = hm.video().Page(1);
  WindowDescription second = Window(6, 10);
  ShowWindow(hm.machine(), second, MenuLines{1, {"second window"}}, "", "");
  EXPECT_EQ(hm.video().VisiblePage(), 2);
  // The second page holds both windows; the first page is as the first window left it.
  EXPECT_NE(hm.VisibleRowText(4).find("first window"), std::string::npos);
  // A window's first text line is one row below its top: 3 + 1 = 4 for the first and 6 + 1 = 7 for
  // the second.
  EXPECT_NE(hm.VisibleRowText(7).find("second window"), std::string::npos);
  EXPECT_EQ(hm.video().Page(1), firstScreen);

  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 1);
  EXPECT_EQ(hm.video().DrawingPage(), 1);
  EXPECT_EQ(hm.video().Page(1), firstScreen);
  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
  EXPECT_EQ(hm.video().Page(0), base);
  // One call more than there were windows: it finds page 0 visible and changes nothing.
  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
}

TEST(RestoreVisiblePageTest, AWindowOpensOnPageSevenButNotAbove) {
  // A window takes the page above the visible one. From page 6 that is 7, the last one allowed;
  // from page 7 it would be 8, which is refused.
  for (int visible : {6, 7}) {
    SCOPED_TRACE("page " + std::to_string(visible) + " visible");
    HeadlessMachine hm;
    hm.video().SelectPages(visible, visible);
    WindowDescription window = Window(2, 2);
    if (visible == 6) {
      ShowWindow(hm.machine(), window, MenuLines{1, {"top"}}, "", "");
      EXPECT_EQ(hm.video().VisiblePage(), 7);
    } else {
      EXPECT_THROW(ShowWindow(hm.machine(), window, MenuLines{1, {"top"}}, "", ""), RunError);
      // The failure selects page 0 for its message before it throws, so the visible page drops
      // from 7 to 0.
      EXPECT_EQ(hm.video().VisiblePage(), 0);
    }
  }
}

}  // namespace
}  // namespace qm
