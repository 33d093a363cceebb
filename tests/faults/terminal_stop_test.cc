// The terminal across a stop: stopped from outside (SIGSTOP, SIGTSTP, a storm of stops and
// continues), the shell resets the terminal (`stty sane`) and writes its lines; once continued
// the program has its own modes again (no line input, no echo, mouse reports) and the whole
// screen is drawn again. And mouse reports at cells outside the terminal, which a menu must not
// take for a choice.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string>

#include "tests/faults/fault_run.h"
#include "tests/faults/fault_steps.h"
#include "tests/support/menu_bar.h"

namespace qm {
namespace {

using namespace testing;

// What a shell does once its job has stopped.
constexpr const char* kShellAtTheStop = "stty sane; printf '\\n[1]+  Stopped      quillmark\\n$ '";

// The shell's reset and lines on the stopped program's terminal.
void ActAsTheShell(FaultRun& run) {
  ASSERT_EQ(run.terminal.RunAsTheShell(kShellAtTheStop), 0);
  ASSERT_TRUE(run.terminal.ScreenContains("Stopped"));
  ASSERT_TRUE(run.terminal.Modes().c_lflag & ICANON);
}

// The program's terminal after a continue: its modes, its mouse reports, the first menu drawn
// whole over the shell's lines, and keys taken one by one.
void ExpectTheProgramsTerminal(FaultRun& run) {
  EXPECT_TRUE(run.terminal.WaitFor(
      [&] {
        return run.terminal.RowText(kLocationMenu.row).find(kLocationMenu.text) !=
                   std::string::npos &&
               !run.terminal.ScreenContains("Stopped") && !run.terminal.ScreenContains("$ ");
      },
      kScreenWait))
      << "the screen was not drawn again; row 11 shows \"" << run.terminal.RowText(11) << "\"";
  run.terminal.Settle();
  EXPECT_TRUE(run.terminal.AltScreen());
  EXPECT_NE(run.terminal.MouseMode(), VTERM_PROP_MOUSE_NONE);
  const termios modes = run.terminal.Modes();
  EXPECT_FALSE(modes.c_lflag & ICANON);
  EXPECT_FALSE(modes.c_lflag & ECHO);
  EXPECT_FALSE(modes.c_iflag & ICRNL);
  // One key, no Enter: the next menu.
  run.terminal.Send("1");
  EXPECT_TRUE(run.terminal.WaitForText(kOutputMenu.row, kOutputMenu.text, kScreenWait));
}

// A stop that holds, the shell at it, fg, and the program's terminal again; then the run ended.
void StopContinueAndEnd(FaultRun& run) {
  run.terminal.Signal(SIGSTOP);
  ASSERT_TRUE(run.terminal.WaitForStop());
  ActAsTheShell(run);
  run.terminal.Signal(SIGCONT);  // fg
  ExpectTheProgramsTerminal(run);
  run.terminal.Signal(SIGTERM);
  run.ExpectExit(128 + SIGTERM);
}

TEST(FaultTest, AStoppedProgramTakesTheTerminalAgainWhenContinued) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  run.Start();
  ASSERT_TRUE(run.At(kLocationMenu.row, kLocationMenu.text, ""));
  StopContinueAndEnd(run);
}

// The program leads its own session on the test's terminal, so SIGTSTP never stops it (the
// kernel ignores a terminal stop for an orphaned process group): each one gives the terminal
// back and takes it again at once. Then a stop that holds, and fg.
TEST(FaultTest, AStormOfStopsAndContinuesEndsWithTheProgramsTerminal) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  run.Start();
  ASSERT_TRUE(run.At(kLocationMenu.row, kLocationMenu.text, ""));
  for (int i = 0; i < 50; ++i) {
    run.terminal.Signal(SIGTSTP);
    run.terminal.Signal(SIGCONT);
    run.terminal.Settle(std::chrono::milliseconds(i % 5));
  }
  StopContinueAndEnd(run);
}

// X10 reports (CSI M, then button, column and row, each plus 32) and SGR ones past the
// terminal's 80 columns or 25 rows, in one write: presses and releases that a menu would take
// for clicks on its last item, were they clamped to the screen.
TEST(FaultTest, MouseReportsOffTheScreenChooseNothing) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  run.Start();
  ASSERT_TRUE(run.At(kLocationMenu.row, kLocationMenu.text, ""));
  run.terminal.Send(
      "\x1b[M \xff\xff\x1b[M#\xff\xff\x1b[M \x40\xf0"  // X10: press, release, press
      "\x1b[<0;81;12M\x1b[<0;81;12m\x1b[<0;10;26M\x1b[<0;10;26m");
  // Once they are read, the menu is still there and its bar moves at Down.
  EXPECT_TRUE(testing::BarMovesDown(run.terminal, kLocationMenu.row, kLocationMenu.text))
      << "row 11 shows \"" << run.terminal.RowText(kLocationMenu.row) << "\"";
  EXPECT_FALSE(run.terminal.WaitForExit(std::chrono::milliseconds(0)).has_value());
  // The menu still takes a key.
  run.terminal.Send("1");
  EXPECT_TRUE(run.terminal.WaitForText(kOutputMenu.row, kOutputMenu.text, kScreenWait));
  run.terminal.Signal(SIGTERM);
  run.ExpectExit(128 + SIGTERM);
}

}  // namespace
}  // namespace qm
