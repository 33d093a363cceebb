// build/quillmark driven by keys in an 80 x 25 pseudo-terminal: the title screen and the first
// menu as the terminal shows them, cell by cell; a list written to a file, byte for byte; and
// the exit status of a run that a failure ends.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/menu_bar.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::PtyTerminal;

// The terminal's colour index that shows PC colour n on a 256-colour terminal.
int TerminalColour(int pcColour) {
  constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pcColour & 7] + (pcColour >= 8 ? 8 : 0);
}

// A fresh directory that drive C: stands for, removed afterwards.
class DriveDirectory {
 public:
  DriveDirectory() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("quillmark-session-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~DriveDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class QuillmarkSessionTest : public ::testing::Test {
 protected:
  void Start(const std::string& printer = "printer.txt") {
    terminal.Start({QUILLMARK_BINARY, "--drive", "C=" + drive.path().string(), "--printer",
                    (drive.path() / printer).string()});
  }
  // Sends the keys once the row shows the text.
  void At(int row, std::string_view text, std::string_view keys) {
    ASSERT_TRUE(terminal.WaitForText(row, text))
        << "row " << row << " never showed \"" << text << "\"; it shows \"" << terminal.RowText(row)
        << "\"";
    terminal.Settle(std::chrono::milliseconds(20));
    terminal.Send(keys);
  }

  // Whether the shell waits at its prompt ("$ " alone on the cursor's row, the cursor after
  // it): only then is what is typed the shell's, never the program's last unread keys.
  bool AtShellPrompt() const {
    const auto [row, column] = terminal.Cursor();
    return column == 3 && terminal.RowText(row).find_first_not_of(' ', 2) == std::string::npos &&
           terminal.RowText(row).rfind("$ ", 0) == 0;
  }

  DriveDirectory drive;
  PtyTerminal terminal;
};

TEST_F(QuillmarkSessionTest, TitleScreenAndLocationMenuCellByCell) {
  Start();
  ASSERT_TRUE(terminal.WaitForText(16, "or use mouse"));
  terminal.Settle(std::chrono::milliseconds(100));

  // What the screen must show: the shade, the title texts, the box with the bar on item 1.
  struct Expected {
    char32_t glyph = U' ';
    int foreground = 7;
    int background = 0;
  };
  std::array<std::array<Expected, 80>, 25> screen{};
  auto put = [&](int row, int column, std::u32string_view text, int foreground, int background) {
    for (char32_t glyph : text) screen[row - 1][column++ - 1] = {glyph, foreground, background};
  };
  for (int row = 1; row <= 23; ++row) put(row, 1, std::u32string(80, U'▓'), 7, 0);
  put(6, 33, U" * Quillmark * ", 14, 0);
  put(7, 31, U" *     for     * ", 14, 0);
  put(8, 25, U" Personal Ancestral File (tm) ", 14, 0);
  put(11, 20, U"╔" + std::u32string(37, U'═') + U"╗", 14, 7);
  put(11, 21, U" Where is the PAF database located? ", 14, 7);
  const std::u32string items[] = {U"1.  A:", U"2.  B:", U"3.  C:\\PAF\\DATA", U"4.  Other"};
  for (int item = 0; item < 4; ++item) {
    const int row = 12 + item;
    std::u32string text = items[item];
    text.resize(35, U' ');
    put(row, 20, U"║", 14, 7);
    put(row, 21, U" ", 0, 7);
    put(row, 22, text, item == 0 ? 15 : 0, item == 0 ? 0 : 7);
    put(row, 57, U" ", 0, 7);
    put(row, 58, U"║", 14, 7);
  }
  put(16, 20, U"╚" + std::u32string(37, U'═') + U"╝", 14, 7);
  put(16, 22, U" <Character> ↑ ↓ ◄─┘ or use mouse ", 14, 7);

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      const VTermScreenCell cell = terminal.CellAt(row, column);
      const char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg));
      if (row >= 20 && row <= 22) {
        // The trademark notice: its own wording, in yellow on black at fixed places.
        const int start[] = {12, 21, 16};
        const int length[] = {57, 38, 47};
        const int line = row - 20;
        if (column >= start[line] && column < start[line] + length[line]) {
          EXPECT_NE(glyph, U'▓');
          EXPECT_EQ(cell.fg.indexed.idx, TerminalColour(14));
          EXPECT_EQ(cell.bg.indexed.idx, TerminalColour(0));
          continue;
        }
      }
      const Expected& expected = screen[row - 1][column - 1];
      ASSERT_EQ(static_cast<uint32_t>(glyph), static_cast<uint32_t>(expected.glyph));
      if (glyph != U' ' || expected.background != 0) {
        ASSERT_EQ(cell.fg.indexed.idx, TerminalColour(expected.foreground));
      }
      ASSERT_EQ(cell.bg.indexed.idx, TerminalColour(expected.background));
    }
  }
  EXPECT_FALSE(terminal.CursorVisible());
  terminal.Send("\x1b");  // Esc: the typed path prompt
  ASSERT_TRUE(terminal.WaitForText(18, "Location of PAF database: "));
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.Cursor(), (std::pair{18, 51}));
}

TEST_F(QuillmarkSessionTest, ListWrittenToAFileByteForByte) {
  WritePafDatabase(ParseDescription("individual 1: Ann /Baker/; born 3 Mar 1950\n"
                                    "individual 2: Émile /Roy/; born 12 Jan 1940\n"
                                    "individual 3: Tom /Baker/; born 3 Mar 1948; mark D\n"
                                    "individual 4: Liz /Roy/; born 3 Mar 1948; died 2001\n"
                                    "marriage 1: 1 + 2; married 14 May 1974\n"),
                   drive.path() / "PAF" / "DATA");
  Start();
  At(16, "or use mouse", "3");                         // 3.  C:\PAF\DATA
  At(11, "What is the location of the output?", "3");  // 3.  File
  At(18, "Location and name of file: ", "Birthdays.txt\r");
  // A control sequence longer than any key, pasted at once, is swallowed whole: its tail once
  // arrived as keys here and chose "0.  Return to System".
  std::string paste = "\x1b[";
  for (int i = 0; i < 40; ++i) paste += "0;";
  At(10, "Generate list for", paste + "m" + "1");  // 1.  All birthdays
  At(24, "Hit <Enter>", "x");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "0");
  EXPECT_EQ(terminal.WaitForExit(), 0);

  std::ifstream in(drive.path() / "Birthdays.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The date from column 1, the RIN ending in column 24, the name from column 26; the É of
  // Émile is the code page 437 byte 144.
  EXPECT_EQ(bytes.str(),
            "  Date               RIN   Name\r\n"
            " 12 Jan 1940           2 \x90mile ROY\r\n"
            "  3 Mar 1948           4 Liz ROY\r\n"
            "  3 Mar 1950           1 Ann BAKER\r\n");
}

// --printer PATH.pdf: the printed list as a PDF, a page for each 54 entries, its text readable;
// whole as soon as the list is printed, and the next list's pages joining it.
TEST_F(QuillmarkSessionTest, ListPrintedToAPdfFile) {
  ASSERT_EQ(testing::PdfToolsProblem(), "");
  std::string description = "individual 1: \u00c9mile /Roy/; born 12 Jan 1940\n";
  for (int rin = 2; rin <= 60; ++rin) {
    description += "individual " + std::to_string(rin) + ": Ann /Baker/; born " +
                   std::to_string(rin % 28 + 1) + " Mar 19" + std::to_string(rin) + "\n";
  }
  WritePafDatabase(ParseDescription(description), drive.path() / "PAF" / "DATA");
  fs::create_directories(drive.path() / "x");
  Start("x/list.pdf");
  const fs::path pdf = drive.path() / "x" / "list.pdf";
  At(16, "or use mouse", "3");                         // 3.  C:\PAF\DATA
  At(11, "What is the location of the output?", "2");  // 2.  Printer
  At(10, "Generate list for", "1");                    // 1.  All birthdays
  At(24, "Hit <Enter>", "");
  EXPECT_EQ(testing::PdfPageCount(pdf), 2);  // 60 entries: 54 on the first page, 6 on the next
  terminal.Send("x");
  At(11, "What is the location of the output?", "2");
  At(10, "Generate list for", "1");
  At(24, "Hit <Enter>", "");
  EXPECT_EQ(testing::PdfPageCount(pdf), 4);
  terminal.Send("x");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "0");
  EXPECT_EQ(terminal.WaitForExit(), 0);

  const auto pages = testing::PdfPagesText(pdf);
  ASSERT_EQ(pages.size(), 4u);
  for (const auto& page : pages) {
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page[0].find("Birthday List"), std::string::npos);
  }
  EXPECT_NE(pages[0][4].find("12 Jan 1940"), std::string::npos) << pages[0][4];
  EXPECT_NE(pages[0][4].find("\u00c9mile ROY"), std::string::npos) << pages[0][4];
}

TEST_F(QuillmarkSessionTest, FailureEndsWithStatus1AfterAKey) {
  Start();
  At(16, "or use mouse", "4");
  At(18, "Location of PAF database: ", "NOWHERE\r");
  bool shown = false;
  ASSERT_TRUE(terminal.WaitFor([&] {
    for (int row = 2; row <= 24 && !shown; ++row) {
      shown = terminal.RowText(row).starts_with("Hit any key to return to system") &&
              terminal.RowText(row - 1).starts_with("Path not found");
    }
    return shown;
  }));
  terminal.Send("x");
  EXPECT_EQ(terminal.WaitForExit(), 1);
}

// Ctrl+Z under a shell with job control: the program stops and the shell has its terminal and
// its prompt back; the `fg` typed there reaches the shell, not a menu, and brings the program
// back with its whole screen drawn again and the menu where it was.
TEST_F(QuillmarkSessionTest, CtrlZStopsTheProgramUntilFg) {
  terminal.Start({"/bin/bash", "--norc", "--noprofile", "-i"}, "xterm-256color",
                 {"LC_ALL=C.UTF-8", "PS1=$ ", "HISTFILE="});
  ASSERT_TRUE(terminal.WaitFor([&] { return AtShellPrompt(); }));
  terminal.Send("'" QUILLMARK_BINARY "' --drive C=" + drive.path().string() + "\r");
  At(16, "or use mouse", "\x1a");
  ASSERT_TRUE(terminal.WaitFor([&] {
    return !terminal.AltScreen() && terminal.ScreenContains("Stopped") && AtShellPrompt();
  })) << "row 25 shows \""
      << terminal.RowText(25) << "\"";
  terminal.Send("fg\r");
  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.AltScreen() && terminal.RowText(6).find("* Quillmark *") != std::string::npos &&
           terminal.RowText(12).find("1.  A:") != std::string::npos;
  })) << "row 12 shows \""
      << terminal.RowText(12) << "\"";
  terminal.Settle(std::chrono::milliseconds(100));
  EXPECT_TRUE(terminal.RowText(11).find("Where is the PAF database located?") != std::string::npos)
      << "a key left the first menu: row 11 shows \"" << terminal.RowText(11) << "\"";
  terminal.Send("\x03");  // Ctrl+C ends the program; the shell goes on
  // The program throws away what was typed before it gave the terminal back: the shell's
  // prompt says that it has.
  ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.AltScreen() && AtShellPrompt(); }))
      << "the cursor's row shows \"" << terminal.RowText(terminal.Cursor().first) << "\"";
  terminal.Send("exit\r");
  EXPECT_TRUE(terminal.WaitForExit().has_value());
}

// The program started in a shell's current directory, with no --drive.
void StartIn(PtyTerminal& terminal, const fs::path& directory, const fs::path& printer,
             const std::vector<std::string>& environment = {"LC_ALL=C.UTF-8"}) {
  const std::string command = "cd '" + directory.string() +
                              "' && exec '" QUILLMARK_BINARY "' --printer '" + printer.string() +
                              "'";
  terminal.Start({"/bin/sh", "-c", command}, "xterm-256color", environment);
}

// Whether some row shows the text.
bool ScreenShows(const PtyTerminal& terminal, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (terminal.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Where the user stands is drive A:, so the bar's first place, Enter, reads the database there.
TEST_F(QuillmarkSessionTest, EnterReadsTheDatabaseInTheStartingDirectory) {
  const fs::path family = drive.path() / "family" / "paf";
  WritePafDatabase(ParseDescription("individual 1: Ann /Baker/; born 3 Mar 1950\n"), family);
  StartIn(terminal, family, drive.path() / "printer.txt");
  At(16, "or use mouse", "\r");                        // 1.  A:
  At(11, "What is the location of the output?", "3");  // 3.  File
  At(18, "Location and name of file: ", "\r");         // PRINT.DAT, on drive C:
  At(10, "Generate list for", "1");
  At(24, "Hit <Enter>", "x");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "0");
  EXPECT_EQ(terminal.WaitForExit(), 0);
  // C: is / with the starting directory as its current directory: PRINT.DAT lands there.
  EXPECT_EQ(testing::ReadTestFile(family / "PRINT.DAT"),
            "  Date               RIN   Name\r\n"
            "  3 Mar 1950           1 Ann BAKER\r\n");
}

// The names in a directory, sorted.
std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Enter where there is no database ends the run as every failure does, and makes no file there.
TEST_F(QuillmarkSessionTest, ADirectoryWithoutADatabaseIsFileNotFound) {
  const fs::path empty = drive.path() / "empty";
  fs::create_directories(empty);
  StartIn(terminal, empty, drive.path() / "printer.txt");
  At(16, "or use mouse", "\r");  // 1.  A:
  ASSERT_TRUE(terminal.WaitFor([&] {
    for (int row = 2; row <= 24; ++row) {
      if (terminal.RowText(row).starts_with("Hit any key to return to system") &&
          terminal.RowText(row - 1).starts_with("File not found")) {
        return true;
      }
    }
    return false;
  })) << "no \"File not found\" above the closing line";
  terminal.Send("x");
  EXPECT_EQ(terminal.WaitForExit(), 1);
  EXPECT_EQ(Names(empty), std::vector<std::string>{});
}

// A database of individuals alone: their list is made (without names), the marriage list is
// empty, and neither missing file is made.
TEST_F(QuillmarkSessionTest, ADatabaseWithOnlyItsIndividualFile) {
  const fs::path family = drive.path() / "family";
  WritePafDatabase(ParseDescription("individual 1: Ann /Baker/; born 3 Mar 1950\n"), family);
  fs::remove(family / "MARR2.DAT");
  fs::remove(family / "NAME2.DAT");
  StartIn(terminal, family, drive.path() / "printer.txt");
  At(16, "or use mouse", "\r");                        // 1.  A:
  At(11, "What is the location of the output?", "1");  // 1.  Screen
  At(10, "Generate list for", "1");                    // 1.  All birthdays
  ASSERT_TRUE(terminal.WaitForText(24, "Hit <Enter>"));
  EXPECT_EQ(terminal.RowText(1).substr(0, 31), "  Date               RIN   Name");
  EXPECT_EQ(terminal.RowText(2).substr(0, 25), "  3 Mar 1950           1 ");
  EXPECT_TRUE(terminal.RowText(3).starts_with("   ")) << terminal.RowText(3);
  terminal.Send("x");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "3");  // 3.  All marriages
  ASSERT_TRUE(terminal.WaitForText(24, "Hit <Enter>"));
  EXPECT_EQ(terminal.RowText(1).substr(0, 31), "  Date              MRIN   Name");
  EXPECT_TRUE(terminal.RowText(2).starts_with("   ")) << terminal.RowText(2);
  terminal.Send("x");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "0");
  EXPECT_EQ(terminal.WaitForExit(), 0);
  EXPECT_EQ(Names(family), std::vector<std::string>{"INDIV2.DAT"});
}

// Whether the menu with this title is still up, unchosen, once the program has read what was
// sent before: its bar then moves down at Down, where a choice would have brought the next
// screen instead.
bool MenuStaysUp(PtyTerminal& terminal, int row, std::string_view title) {
  return testing::BarMovesDown(terminal, row, title) &&
         terminal.RowText(row).find(title) != std::string::npos &&
         !ScreenShows(terminal, "Hit <Enter>") && !ScreenShows(terminal, "Birthday List") &&
         terminal.RowText(1).find("RIN") == std::string::npos;
}

// A terminal sends a click as a press and, a little later, a release: the press chooses in the
// output menu, and the list menu that opens while the button is still down waits.
TEST_F(QuillmarkSessionTest, AClickChoosesOnce) {
  const fs::path family = drive.path() / "family";
  WritePafDatabase(ParseDescription("individual 1: Ann /Baker/; born 3 Mar 1950\n"), family);
  StartIn(terminal, family, drive.path() / "printer.txt");
  At(16, "or use mouse", "\r");                                      // 1.  A:
  At(11, "What is the location of the output?", "\x1b[<35;30;12M");  // places the pointer
  terminal.Settle(std::chrono::milliseconds(50));
  terminal.Send("\x1b[<0;30;12M");  // "1.  Screen"
  ASSERT_TRUE(terminal.WaitForText(10, "Generate list for"));
  terminal.Settle(std::chrono::milliseconds(120));
  terminal.Send("\x1b[<0;30;12m");
  EXPECT_TRUE(MenuStaysUp(terminal, 10, "Generate list for"));
  terminal.Send("0");
  EXPECT_EQ(terminal.WaitForExit(), 0);
}

// A click while a list is on the screen, at its page prompt and at the closing prompt, chooses
// nothing in the output menu that follows.
TEST_F(QuillmarkSessionTest, AClickDuringAListChoosesNothingAfterwards) {
  std::string description;
  for (int rin = 1; rin <= 25; ++rin) {
    description += "individual " + std::to_string(rin) + ": Ann /Baker/; born 3 Mar 1950\n";
  }
  const fs::path family = drive.path() / "family";
  WritePafDatabase(ParseDescription(description), family);
  StartIn(terminal, family, drive.path() / "printer.txt");
  At(16, "or use mouse", "\r");                        // 1.  A:
  At(11, "What is the location of the output?", "1");  // 1.  Screen
  At(10, "Generate list for", "1");                    // 1.  All birthdays
  At(23, "Hit any key to continue", "\x1b[<0;30;12M\x1b[<0;30;12m");
  terminal.Settle(std::chrono::milliseconds(50));
  terminal.Send(" ");
  At(24, "Hit <Enter>", "\x1b[<0;30;12M");
  terminal.Settle(std::chrono::milliseconds(120));
  terminal.Send("\x1b[<0;30;12m\r");
  ASSERT_TRUE(terminal.WaitForText(11, "What is the location of the output?"));
  EXPECT_TRUE(MenuStaysUp(terminal, 11, "What is the location of the output?"));
  terminal.Send("1");
  At(10, "Generate list for", "0");
  EXPECT_EQ(terminal.WaitForExit(), 0);
}

// Names typed in a UTF-8 terminal reach the UTF-8 names on disk, and a report file gets one.
TEST_F(QuillmarkSessionTest, ReachesAccentedNamesTypedInUtf8) {
  const fs::path genealogy = drive.path() /
                             "G\xc3\xa9n\xc3\xa9"
                             "alogie" /
                             "Roy";
  WritePafDatabase(ParseDescription("individual 1: \xc3\x89mile /Roy/; born 12 Jan 1940\n"),
                   genealogy);
  Start();
  At(16, "or use mouse", "4");
  At(18, "Location of PAF database: ",
     "\\G\xc3\xa9n\xc3\xa9"
     "alogie\\roy\r");
  At(11, "What is the location of the output?", "3");
  At(18, "Location and name of file: ",
     "\\g\xc3\xa9n\xc3\xa9"
     "alogie\\Geburtstage-\xc3\xa9.txt\r");
  At(10, "Generate list for", "1");
  At(24, "Hit <Enter>", "x");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "0");
  EXPECT_EQ(terminal.WaitForExit(), 0);
  EXPECT_EQ(testing::ReadTestFile(genealogy.parent_path() / "Geburtstage-\xc3\xa9.txt"),
            "  Date               RIN   Name\r\n"
            " 12 Jan 1940           1 \x90mile ROY\r\n");
}

// A typed path longer than the field scrolls within its row and is taken whole.
TEST_F(QuillmarkSessionTest, TakesA120CharacterPath) {
  std::string typed = "\\Family History";
  while (typed.size() < 120) typed += "\\Generation " + std::to_string(typed.size());
  typed.resize(120);
  fs::path directory = drive.path();
  for (size_t start = 1, end; start < typed.size(); start = end + 1) {
    end = std::min(typed.find('\\', start), typed.size());
    directory /= typed.substr(start, end - start);
  }
  ASSERT_EQ(typed.size(), 120u);
  WritePafDatabase(ParseDescription("individual 1: Ann /Baker/; born 3 Mar 1950\n"), directory);
  Start();
  At(16, "or use mouse", "4");
  At(18, "Location of PAF database: ", typed);
  // The end of the path fills columns 51 to 79, the cursor after it in column 80 (which keeps
  // the title screen's shade).
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Cursor() == std::pair{18, 80}; }));
  terminal.Settle(std::chrono::milliseconds(50));
  const std::string row = terminal.RowText(18);
  const std::string prompt = "Location of PAF database: ";
  ASSERT_NE(row.find(prompt), std::string::npos) << row;
  EXPECT_EQ(row.substr(row.find(prompt) + prompt.size(), 29), typed.substr(120 - 29));
  terminal.Send("\r");
  At(11, "What is the location of the output?", "1");
  At(10, "Generate list for", "1");
  EXPECT_TRUE(terminal.WaitFor([&] { return ScreenShows(terminal, "Ann BAKER"); }));
}

// Under LANG=C the frame and the shade come from the terminal's line-drawing set: the title
// screen's box reads as single lines, the shade as the checker board, no UTF-8 sent.
TEST_F(QuillmarkSessionTest, TitleScreenFrameWithoutUtf8) {
  StartIn(terminal, drive.path(), drive.path() / "printer.txt", {"LANG=C"});
  ASSERT_TRUE(terminal.WaitForText(16, "or use mouse"));
  terminal.Settle(std::chrono::milliseconds(100));
  auto text = [&](int row, int column, int length) {
    std::u32string glyphs;
    for (int at = column; at < column + length; ++at) {
      const VTermScreenCell cell = terminal.CellAt(row, at);
      glyphs.push_back(cell.chars[0] == 0 ? U' ' : cell.chars[0]);
    }
    return glyphs;
  };
  // Columns 1-79: curses repeats the shade with REP, and libvterm loses the character that
  // follows a repeat ending in column 79 (a real xterm does not).
  EXPECT_EQ(text(1, 1, 79), std::u32string(79, U'▒'));
  EXPECT_EQ(text(11, 19, 41), U"▒┌ Where is the PAF database located? ─┐▒");
  for (int row = 12; row <= 15; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text(row, 20, 1), U"│");
    EXPECT_EQ(text(row, 58, 1), U"│");
  }
  EXPECT_EQ(text(12, 22, 6), U"1.  A:");
  EXPECT_EQ(text(16, 19, 41), U"▒└─ <Character> ^ v <─┘ or use mouse ──┘▒");
}

}  // namespace
}  // namespace qm
