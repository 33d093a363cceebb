// The terminal host on a real (pseudo-)terminal: the probe program runs in 80 x 25 and the
// screen is read back through libvterm, cell by cell.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/terminal/presenter.h"
#include "platform/code_page_437.h"
#include "tests/support/pty_terminal.h"

namespace qm {
namespace {

using testing::PtyTerminal;

constexpr int kKeyRow = 20;
constexpr int kMouseRow = 21;
constexpr int kStatusRow = 23;

// The terminal's colour index that shows PC colour n.
int TerminalColour(int pcColour, bool sixteen) {
  constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pcColour & 7] + (sixteen && pcColour >= 8 ? 8 : 0);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The probe has shown its first screen whole: the cursor is placed last.
bool WaitForProbe(PtyTerminal& terminal) {
  return terminal.WaitFor([&] {
    return terminal.RowText(kMouseRow).find("mouse") != std::string::npos &&
           terminal.Cursor() == std::pair{22, 5} && terminal.CursorVisible();
  });
}

class TerminalHostTest : public ::testing::Test {
 protected:
  void StartProbe(std::vector<std::string> arguments = {},
                  const std::string& term = "xterm-256color",
                  const std::vector<std::string>& environment = {"LC_ALL=C.UTF-8"}) {
    arguments.insert(arguments.begin(), TERMINAL_PROBE);
    terminal.Start(arguments, term, environment);
    ASSERT_TRUE(WaitForProbe(terminal)) << "the probe never showed its screen";
  }

  // Sends the bytes and waits until the key row lists exactly these codes.
  void ExpectKeys(const std::string& bytes, const std::string& codes) {
    terminal.Send(bytes);
    const std::string expected = "keys: " + codes;
    EXPECT_TRUE(terminal.WaitFor([&] { return Trimmed(terminal.RowText(kKeyRow)) == expected; },
                                 std::chrono::seconds(2)))
        << "expected \"" << expected << "\", shown \"" << Trimmed(terminal.RowText(kKeyRow))
        << "\"";
  }

  PtyTerminal terminal;
};

TEST_F(TerminalHostTest, ShowsEveryCodePage437Glyph) {
  PtyTerminal run;
  run.Start({TERMINAL_PROBE}, "xterm-256color", {"LC_ALL=C.UTF-8"});
  ASSERT_TRUE(WaitForProbe(run));
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const VTermScreenCell cell = run.CellAt(1 + code / 32, 1 + code % 32);
    const uint32_t expected = code == 0 ? U' ' : Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(cell.chars[0] == 0 ? U' ' : cell.chars[0], expected);
    EXPECT_EQ(cell.width, 1);
  }
  // The box drawing, shade, half block and arrows the menus draw, spelled out.
  auto glyphOf = [&](int code) { return run.CellAt(1 + code / 32, 1 + code % 32).chars[0]; };
  std::u32string boxes;
  for (int code = 179; code <= 218; ++code) boxes.push_back(glyphOf(code));
  EXPECT_EQ(boxes, U"│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌");
  EXPECT_EQ(glyphOf(178), U'▓');
  EXPECT_EQ(glyphOf(223), U'▀');
  EXPECT_EQ(glyphOf(17), U'◄');
  EXPECT_EQ(glyphOf(24), U'↑');
  EXPECT_EQ(glyphOf(25), U'↓');
  EXPECT_EQ(run.CellAt(25, 80).chars[0], U'Z');  // the last cell of the screen
}

// Without UTF-8 the terminal gets curses' line-drawing characters for boxes and shades (which
// the terminal shows from its own line-drawing set) and ASCII for the rest; no byte of UTF-8.
TEST_F(TerminalHostTest, ShowsLineDrawingAndAsciiWithoutUtf8) {
  // What the terminal's line-drawing set shows for each letter; xterm has no block ("0"), so
  // curses sends its stand-in, "#".
  auto shownFor = [](char letter) -> char32_t {
    constexpr std::string_view kLetters = "aqxlkmjtuvwn0";
    constexpr std::u32string_view kShown = U"▒─│┌┐└┘├┤┴┬┼#";
    return kShown[kLetters.find(letter)];
  };
  for (const char* locale : {"LC_ALL=C", "LANG=POSIX"}) {
    SCOPED_TRACE(locale);
    PtyTerminal run;
    run.Start({TERMINAL_PROBE}, "xterm-256color", {locale});
    ASSERT_TRUE(WaitForProbe(run));
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      const VTermScreenCell cell = run.CellAt(1 + code / 32, 1 + code % 32);
      const char letter = LineDrawingLetter(static_cast<uint8_t>(code));
      const char32_t expected =
          letter != '\0' ? shownFor(letter)
                         : static_cast<char32_t>(AsciiLookalike(static_cast<uint8_t>(code)));
      EXPECT_EQ(cell.chars[0] == 0 ? U' ' : cell.chars[0], expected);
    }
  }
  // Every box, line and shade glyph of the code page has a line-drawing letter; nothing else.
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    const bool boxOrShade = (glyph >= 0x2500 && glyph <= 0x257F) ||
                            (glyph >= 0x2591 && glyph <= 0x2593) || glyph == 0x2588;
    EXPECT_EQ(LineDrawingLetter(static_cast<uint8_t>(code)) != '\0', boxOrShade) << code;
  }
}

TEST_F(TerminalHostTest, ShowsAllColourPairs) {
  enum class Colours { Sixteen, Eight, None };
  struct Case {
    const char* term;
    Colours colours;
  } cases[] = {
      {"xterm-256color", Colours::Sixteen}, {"xterm", Colours::Eight}, {"vt100", Colours::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    PtyTerminal run;
    run.Start({TERMINAL_PROBE}, c.term);
    ASSERT_TRUE(WaitForProbe(run));
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        SCOPED_TRACE(std::to_string(foreground) + " on " + std::to_string(background));
        const VTermScreenCell cell = run.CellAt(9 + background, 1 + foreground);
        if (c.colours == Colours::None) {
          // Reverse video stands for a coloured background, bold for a bright foreground.
          EXPECT_EQ(cell.chars[0], U'X');
          EXPECT_EQ(static_cast<bool>(cell.attrs.reverse), background != 0);
          EXPECT_EQ(static_cast<bool>(cell.attrs.bold), foreground >= 8);
          continue;
        }
        const bool sixteen = c.colours == Colours::Sixteen;
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
        EXPECT_EQ(cell.bg.indexed.idx, TerminalColour(background, false));
        if (!sixteen && foreground == background) {
          // A glyph in its own background colour shows nothing: 8 colours draw it as a blank.
          EXPECT_EQ(cell.chars[0], U' ');
          continue;
        }
        EXPECT_EQ(cell.chars[0], U'X');
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
        if (!sixteen && foreground == 8 && background == 0) {
          // The one pair 64 colour pairs leave out: dark grey on black shows as light grey.
          EXPECT_EQ(cell.fg.indexed.idx, 7);
          EXPECT_FALSE(cell.attrs.bold);
          continue;
        }
        EXPECT_EQ(cell.fg.indexed.idx, TerminalColour(foreground, sixteen));
        // With 8 colours, bold makes the bright ones.
        EXPECT_EQ(static_cast<bool>(cell.attrs.bold), !sixteen && foreground >= 8);
      }
    }
  }
}

TEST_F(TerminalHostTest, CursorFollowsThePc) {
  StartProbe();
  EXPECT_EQ(terminal.Cursor(), (std::pair{22, 5}));
  EXPECT_TRUE(terminal.CursorVisible());
  terminal.Send("\x1bOQ");  // F2: hide
  EXPECT_TRUE(terminal.WaitFor([&] { return !terminal.CursorVisible(); }));
  terminal.Send("\x1bOQ");  // F2: show, where it was
  EXPECT_TRUE(terminal.WaitFor([&] {
    return terminal.CursorVisible() && terminal.Cursor() == std::pair{22, 5};
  }));
}

TEST_F(TerminalHostTest, DecodesKeys) {
  StartProbe();
  ExpectKeys("\x1b[A", "18432");
  ExpectKeys("\x1bOP", "18432 15104");
  ExpectKeys("\x1b[24~", "18432 15104 -31232");            // F12, scan code 134
  ExpectKeys("\x1bx", "18432 15104 -31232 11520");         // Alt+X
  ExpectKeys("\xc3\xa9", "18432 15104 -31232 11520 130");  // é
  terminal.Send("\x1b[99~");                               // unknown: no key at all
  ExpectKeys("a", "18432 15104 -31232 11520 130 97");
  ExpectKeys("\x1b", "18432 15104 -31232 11520 130 97 27");  // a lone Esc, after the wait
  ExpectKeys("\r\x01", "18432 15104 -31232 11520 130 97 27 13 1");
  // Longer than any key, pasted at once: swallowed whole, the key after it arrives.
  std::string paste = "\x1b[";
  for (int i = 0; i < 40; ++i) paste += "0;";
  ExpectKeys(paste + "m" + "b", "18432 15104 -31232 11520 130 97 27 13 1 98");
}

TEST_F(TerminalHostTest, MouseMotionAndClicks) {
  StartProbe();
  EXPECT_EQ(terminal.MouseMode(), VTERM_PROP_MOUSE_MOVE);
  EXPECT_TRUE(terminal.WaitForText(kMouseRow, "mouse -1 motion 0 0 clicks 0 0"));
  terminal.Send("\x1b[<35;10;5M");  // the first report only places the pointer
  terminal.Send("\x1b[<35;10;7M");  // two rows down
  EXPECT_TRUE(terminal.WaitForText(kMouseRow, "motion 0 36 clicks 0 0"));
  terminal.Send("\x1b[<35;12;7M");  // two columns right
  EXPECT_TRUE(terminal.WaitForText(kMouseRow, "motion 16 36 clicks 0 0"));
  // Pressed and released before the program looks: still seen once.
  terminal.Send("\x1b[<0;12;7M\x1b[<0;12;7m");
  EXPECT_TRUE(terminal.WaitForText(kMouseRow, "clicks 1 0"));
  terminal.Send("\x1b[<2;12;7M\x1b[<2;12;7m");
  EXPECT_TRUE(terminal.WaitForText(kMouseRow, "clicks 1 1"));
  // Mouse reports are never keys.
  EXPECT_EQ(Trimmed(terminal.RowText(kKeyRow)), "");
}

TEST_F(TerminalHostTest, WithoutMouse) {
  StartProbe({"--no-mouse"});
  EXPECT_EQ(terminal.MouseMode(), VTERM_PROP_MOUSE_NONE);
  terminal.Send("\x1b[<35;10;5M\x1b[<35;10;9M\x1b[<0;10;9M\x1b[<0;10;9m");
  ExpectKeys("a", "97");
  EXPECT_EQ(Trimmed(terminal.RowText(kMouseRow)), "mouse 0 motion 0 0 clicks 0 0 at 0 0");
}

TEST_F(TerminalHostTest, ShowsOnlyTheVisiblePage) {
  StartProbe();
  // F3: draws on page 1, page 0 stays visible. F2 after it hides the cursor, which shows that F3
  // has been read and what it drew presented.
  ASSERT_TRUE(terminal.CursorVisible());
  terminal.Send("\x1bOR\x1bOQ");
  ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.CursorVisible(); }));
  EXPECT_EQ(Trimmed(terminal.RowText(kStatusRow)), "");
  terminal.Send("\x1bOS");  // F4: shows page 1
  EXPECT_TRUE(terminal.WaitForText(kStatusRow, "drawn on page 1"));
}

// Keys and clicks while the terminal is too small would act on a screen nobody sees: they are
// discarded, and the first key after it is large again is the first the program gets.
TEST_F(TerminalHostTest, NoticeWhileTheTerminalIsTooSmall) {
  StartProbe();
  const std::string keysBefore = terminal.RowText(kKeyRow);
  const std::string mouseBefore = terminal.RowText(kMouseRow);
  terminal.Resize(20, 60);
  EXPECT_TRUE(terminal.WaitForText(1, "at least 80 x 25"));
  terminal.Send("a\x1b[A");
  terminal.Send("\x1b[<0;10;5M");
  terminal.Send("\x1b[<0;10;5m");
  terminal.Settle();
  terminal.Resize(25, 80);
  // The whole page comes back.
  EXPECT_TRUE(terminal.WaitFor([&] {
    return terminal.CellAt(6, 20).chars[0] == U'│' && terminal.CellAt(25, 80).chars[0] == U'Z';
  }));
  EXPECT_EQ(terminal.RowText(1).find("80 x 25"), std::string::npos);
  EXPECT_EQ(terminal.RowText(kKeyRow), keysBefore);
  // The first key the program gets; by then it has read the click too, and counted none.
  ExpectKeys("b", "98");
  EXPECT_EQ(terminal.RowText(kMouseRow), mouseBefore);
}

// A terminal keeps what it shows when the window shrinks and shows it again when the window
// grows (tmux does; so do others): the notice at each new size is alone on the screen, not
// beside what the terminal held and the program believes gone.
TEST_F(TerminalHostTest, NoticeAloneOnTheScreenAtEachSize) {
  StartProbe();
  terminal.Resize(20, 60);
  ASSERT_TRUE(terminal.WaitForText(1, "at least 80 x 25 (it is 60 x 20)"));
  // What the terminal still holds: here written beside the program, as the terminal would show
  // it again.
  ASSERT_EQ(terminal.RunAsTheShell("printf '\\033[5;1Hleft on the terminal'"), 0);
  ASSERT_TRUE(terminal.ScreenContains("left on the terminal"));
  terminal.Resize(12, 40);
  ASSERT_TRUE(terminal.WaitForText(2, "(it is 40 x 12)"));
  terminal.Settle();
  for (int row = 3; row <= 12; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Trimmed(terminal.RowText(row)), "");
  }
}

TEST_F(TerminalHostTest, GivesTheTerminalBackOnEveryWayOut) {
  struct Case {
    const char* how;
    int signal;         // sent with kill, or 0
    std::string bytes;  // typed, if no signal
    int exitStatus;
  } cases[] = {
      {"SIGTERM", SIGTERM, "", 128 + SIGTERM}, {"SIGINT", SIGINT, "", 128 + SIGINT},
      {"SIGHUP", SIGHUP, "", 128 + SIGHUP},    {"Ctrl+C", 0, "\x03", 128 + SIGINT},
      {"normal end (F10)", 0, "\x1b[21~", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PtyTerminal run;
    run.Start({TERMINAL_PROBE});
    ASSERT_TRUE(WaitForProbe(run));
    EXPECT_TRUE(run.AltScreen());
    EXPECT_EQ(run.MouseMode(), VTERM_PROP_MOUSE_MOVE);
    EXPECT_FALSE(run.Modes().c_lflag & ECHO);
    run.Send("\x1bOQ");  // hide the cursor, so showing it again counts
    ASSERT_TRUE(run.WaitFor([&] { return !run.CursorVisible(); }));
    if (c.signal != 0) {
      run.Signal(c.signal);
    } else {
      run.Send(c.bytes);
    }
    EXPECT_EQ(run.WaitForExit(), c.exitStatus);
    EXPECT_FALSE(run.AltScreen());
    EXPECT_TRUE(run.CursorVisible());
    EXPECT_EQ(run.MouseMode(), VTERM_PROP_MOUSE_NONE);
    const termios modes = run.Modes();
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_iflag & ICRNL);
  }
}

// The safety nets: a program that has stopped polling is ended by a second signal, and one that
// dies through std::terminate, both with the terminal given back.
TEST_F(TerminalHostTest, GivesTheTerminalBackWhenNotPolling) {
  struct Case {
    const char* mode;
    int exitStatus;
  } cases[] = {{"--stuck", 128 + SIGTERM}, {"--terminate", 128 + SIGABRT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    PtyTerminal run;
    run.Start({TERMINAL_PROBE, c.mode});
    if (std::string(c.mode) == "--stuck") {
      ASSERT_TRUE(WaitForProbe(run));
      run.Signal(SIGTERM);
      EXPECT_EQ(run.WaitForExit(std::chrono::milliseconds(200)), std::nullopt);
      run.Signal(SIGTERM);
    }
    EXPECT_EQ(run.WaitForExit(), c.exitStatus);
    EXPECT_TRUE(run.SawAltScreen());
    EXPECT_FALSE(run.AltScreen());
    EXPECT_TRUE(run.CursorVisible());
    EXPECT_EQ(run.MouseMode(), VTERM_PROP_MOUSE_NONE);
    EXPECT_TRUE(run.Modes().c_lflag & ECHO);
  }
}

TEST_F(TerminalHostTest, HangUpEndsTheProgram) {
  StartProbe();
  terminal.HangUp();
  EXPECT_EQ(terminal.WaitForExit(), 128 + SIGHUP);
}

}  // namespace
}  // namespace qm
