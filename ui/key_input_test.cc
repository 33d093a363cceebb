// The key readers (key bytes to KeyCode) and RestoreVisiblePage with the page stack that
// ShowWindow builds, on the headless machine.
#include "ui/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_error.h"
#include "tests/support/headless_machine.h"
#include "ui/window_box.h"

namespace qm {
namespace {

using qm::testing::HeadlessMachine;

TEST(KeyInputTest, KeyCodesFromBiosKeys) {
  struct Case {
    const char* name;
    BiosKey key;
    KeyCode code;
  };
  const std::vector<Case> cases = {
      {"A", BiosKey::Character('A'), 65},
      {"Enter", BiosKey::Character(13), kKeyEnter},
      {"Esc", BiosKey::Character(27), kKeyEscape},
      {"character 255 stays positive", BiosKey::Character(255), 255},
      {"character 130", BiosKey::Character(130), 130},
      {"Up", BiosKey::Extended(72), kKeyUp},
      {"Down", BiosKey::Extended(80), kKeyDown},
      {"F1", BiosKey::Extended(59), 15104},
      {"Alt+X", BiosKey::Extended(45), 11520},
      {"scan code 132", BiosKey::Extended(132), -31744},
      {"Ctrl+2 gives the character 0", BiosKey::Extended(3), 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine hm;
    hm.keyboard().Push(c.key);
    hm.keyboard().Push(c.key);
    EXPECT_EQ(PollKey(hm.machine()), c.code);
    EXPECT_EQ(WaitKey(hm.machine()), c.code);
  }
}

TEST(KeyInputTest, TypedAheadKeysComeBackInOrderThenNothing) {
  HeadlessMachine hm;
  hm.TypeAhead('x');
  hm.TypeAheadExtended(72);
  hm.TypeAhead(13);
  hm.Idle(1);
  EXPECT_EQ(PollKey(hm.machine()), 'x');
  EXPECT_EQ(PollKey(hm.machine()), kKeyUp);
  EXPECT_EQ(PollKey(hm.machine()), kKeyEnter);
  EXPECT_EQ(PollKey(hm.machine()), 0);  // nobody typed: no key, at once
  EXPECT_TRUE(hm.ScriptDone());
}

TEST(KeyInputTest, WaitKeyPollsUntilAKeyComes) {
  HeadlessMachine hm;
  hm.Idle(20).Extended(134);
  EXPECT_EQ(WaitKey(hm.machine()), 134 * 256 - 65536);
  EXPECT_TRUE(hm.ScriptDone());
}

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

WindowDescription Window(int16_t top, int16_t left, int16_t mode = 0) {
  return WindowDescription{.mode = mode, .edge = 2, .top = top, .left = left, .edgeFg = 14,
                           .edgeBg = 7, .textFg = 0, .textBg = 7, .barFg = 15, .barBg = 0,
                           .titleFg = 14, .titleBg = 7, .footFg = 14, .footBg = 7, .choice = 1};
}

TEST(RestoreVisiblePageTest, ShowsExactlyTheFormerScreenAfterPromptsOverTheWindow) {
  HeadlessMachine hm;
  DrawBaseScreen(hm);
  const PageCells base = hm.video().Page(0);
  hm.Key('4');
  WindowDescription window = Window(11, 20, 2);
  ShowWindow(hm.machine(), window,
             MenuLines{1, {"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other"}},
             " Where? ", "");
  ASSERT_EQ(window.choice, 4);
  // A prompt and typed input over the window, then a scroll of the whole text area.
  hm.video().SetColours(7, 1);
  hm.video().Locate(12, 10);
  hm.video().Write("Location of PAF database: C:\\GENEALOGY");
  hm.video().Locate(24, 1);
  hm.video().WriteLine("scrolled");
  hm.video().Locate(25, 1);
  hm.video().Write("row 25");
  hm.video().SetColours(3, 4);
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
  const PageCells firstScreen = hm.video().Page(1);
  WindowDescription second = Window(6, 10);
  ShowWindow(hm.machine(), second, MenuLines{1, {"second window"}}, "", "");
  EXPECT_EQ(hm.video().VisiblePage(), 2);
  // The second page holds both windows; the first page is as the first window left it.
  EXPECT_NE(hm.VisibleRowText(4).find("first window"), std::string::npos);
  EXPECT_NE(hm.VisibleRowText(7).find("second window"), std::string::npos);
  EXPECT_EQ(hm.video().Page(1), firstScreen);

  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 1);
  EXPECT_EQ(hm.video().DrawingPage(), 1);
  EXPECT_EQ(hm.video().Page(1), firstScreen);
  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
  EXPECT_EQ(hm.video().Page(0), base);
  RestoreVisiblePage(hm.machine());
  EXPECT_EQ(hm.video().VisiblePage(), 0);
}

TEST(RestoreVisiblePageTest, AWindowOpensOnPageSevenButNotAbove) {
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
      EXPECT_EQ(hm.video().VisiblePage(), 0);
    }
  }
}

}  // namespace
}  // namespace qm
