// Scenario tests: the whole program driven by keys on the headless machine, through every path
// of the menus, the report file and the failures.
#include "flow/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/support/headless_machine.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessMachine;
using testing::ReadTestFile;
using testing::WriteTestFile;

// Runs the whole program through RunQuillmark on a headless machine, with the keys, mouse presses
// and checks queued as a script before the run starts. A check passed to Do runs at its place in
// the script, which lets a test look at the screen while a menu or prompt is still up. What
// outlasts the run is checked afterwards: the exit status, the RunState, the report files and the
// printer's job counts. The databases hold header records alone, so the tests tell them apart by
// their record counts.
constexpr std::string_view kLocationTitle = " Where is the PAF database located? ";
constexpr std::string_view kOutputTitle = " What is the location of the output?";
constexpr std::string_view kListTitle = "Generate list for";
// Every list made here is empty, so this heading line with its CR LF is the entire content of a
// birthday report file.
constexpr std::string_view kBirthdayHeading = "  Date               RIN   Name\r\n";

// A record file holding only its header record: the count right-aligned in bytes 2-11. Every
// data record reads as zeros, so every list made from it is empty.
void WriteHeaderOnly(const fs::path& path, int32_t count, size_t recordLength) {
  // A count of 3 becomes nine blanks and "3", written over offsets 1 to 10. Ten characters replace
  // ten, so the file stays exactly one record long. The count must not be negative: up to ten
  // digits fit, and the padding's length may not fall below zero.
  std::string header(recordLength, '\0');
  const std::string digits = std::to_string(count);
  header.replace(1, 10, std::string(10 - digits.size(), ' ') + digits);
  WriteTestFile(path, header);
}

// Writes the two files whose counts the program reads after a database is chosen. Their headers
// differ in length, 92 bytes for individuals and 28 for marriages.
void WriteDatabase(const fs::path& directory, int32_t individuals, int32_t marriages) {
  WriteHeaderOnly(directory / "INDIV2.DAT", individuals, 92);
  WriteHeaderOnly(directory / "MARR2.DAT", marriages, 28);
}

// One machine and one run state serve a whole test. Tests that loop over cases run the program on
// them again and again, so screen contents, files, printer counts and state fields carry over from
// one case to the next.
class MainLoopTest : public ::testing::Test {
 protected:
  // Each location gets its own number of individuals, so that individualCount tells which
  // directory was read: 3 in C:\PAF\DATA, 7 in the root of A:, 5 in its \SUB and 2 on B:.
  void SetUp() override {
    WriteDatabase(pc.root() / "PAF" / "DATA", 3, 2);
    // Drive A: a floppy whose current directory is \SUB, so "A:" and "A:\" differ.
    WriteDatabase(pc.root() / "floppy", 7, 1);
    WriteDatabase(pc.root() / "floppy" / "SUB", 5, 0);
    pc.files().MapDrive('A', (pc.root() / "floppy").string(), "\\SUB");
    // Drive B: a database of individuals alone, without MARR2.DAT or NAME2.DAT.
    fs::create_directories(pc.root() / "individuals");
    WriteHeaderOnly(pc.root() / "individuals" / "INDIV2.DAT", 2, 92);
    pc.files().MapDrive('B', (pc.root() / "individuals").string());
  }

  // Returns only when the program ends, so the script must already hold the keys that lead out
  // through the list menu or into a failure.
  int Run() { return RunQuillmark(pc.machine(), state); }

  // Bytes of a page row from a column.
  std::string Cells(int page, int row, int column, size_t length) const {
    // Rows and columns count from 1. The characters come back as raw bytes of the screen's
    // character set, so a value above 127 has to be cast to uint8_t before it is compared with a
    // number.
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      text.push_back(static_cast<char>(pc.video().At(page, row, column + int(i)).character));
    }
    return text;
  }
  // Looks for the text anywhere in the 80 columns, so it does not pin the column where a title or
  // item starts.
  bool RowHolds(int page, int row, std::string_view text) const {
    return Cells(page, row, 1, 80).find(text) != std::string::npos;
  }
  void ExpectColours(int page, int row, int column, int foreground, int background) const {
    const Cell& cell = pc.video().At(page, row, column);
    EXPECT_EQ(cell.foreground, foreground) << "row " << row << " column " << column;
    EXPECT_EQ(cell.background, background) << "row " << row << " column " << column;
  }

  // The menu with this title is in view, on page 1 over page 0, with the bar on this item.
  void ExpectMenu(std::string_view title, int barItem, int firstItemRow = 12) const {
    // While a menu is up the program both shows and writes page 1. Page 0 keeps the screen
    // beneath, and RestoreVisiblePage goes back to it.
    EXPECT_EQ(pc.video().VisiblePage(), 1);
    EXPECT_EQ(pc.video().DrawingPage(), 1);
    // The title stands in the frame's top row, directly above the first item. The location and
    // output boxes have their top at row 11 and so their first item at row 12, the default; the
    // list box starts one row higher and needs 11.
    EXPECT_TRUE(RowHolds(1, firstItemRow - 1, title)) << Cells(1, firstItemRow - 1, 1, 80);
    for (int item = 1; item <= 4; ++item) {
      // Column 30 lies inside all three boxes, which have their left edge at column 20: the two
      // centred ones get it from 38 less half of their 36-character titles. Bright white on black
      // marks the bar, and the comparison below also fails when a second item among these four
      // carries it.
      const Cell& cell = pc.video().At(1, firstItemRow + item - 1, 30);
      const bool barHere = cell.foreground == 15 && cell.background == 0;
      EXPECT_EQ(barHere, item == barItem) << "item " << item;
    }
  }

  HeadlessMachine pc;
  RunState state;
};

// Leaves from the output menu's screen item through the list menu's "0".
void ScreenThenReturnToSystem(HeadlessMachine& pc) { pc.Key('1').Key('0'); }

// The counts show how a path is resolved as well as how it is stored. Menu item 1 stores "A:"
// without a backslash, which reads the drive's current directory \SUB and finds 5. The same "A:"
// typed by hand gets a backslash and reads the root, which has 7. An empty answer becomes a lone
// backslash, the root of C:, with 9.
TEST_F(MainLoopTest, LocationMenuSetsTheDatabasePath) {
  // C: has the current directory \PAF, which holds a database of its own, so that a path taken
  // from the current directory instead of the root shows.
  pc.files().MapDrive('C', pc.root().string(), "\\PAF");
  // The counts 4 and 9 occur in no other database here, so reading \PAF or the root by mistake
  // cannot pass for the expected 3.
  WriteDatabase(pc.root() / "PAF", 4, 4);
  WriteDatabase(pc.root(), 9, 9);
  const struct {
    const char* name;
    std::function<void(HeadlessMachine&)> choose;
    const char* path;
    int32_t individuals;
  } cases[] = {
      {"item 1", [](HeadlessMachine& m) { m.Key('1'); }, "A:", 5},
      {"item 2", [](HeadlessMachine& m) { m.Key('2'); }, "B:", 2},
      {"item 3", [](HeadlessMachine& m) { m.Key('3'); }, "C:\\PAF\\DATA\\", 3},
      {"Other, A:", [](HeadlessMachine& m) { m.Key('4').Type("A:").Enter(); }, "A:\\", 7},
      {"Esc, A:", [](HeadlessMachine& m) { m.Escape().Type("A:").Enter(); }, "A:\\", 7},
      {"ends in a backslash", [](HeadlessMachine& m) { m.Key('4').Type("\\PAF\\DATA\\").Enter(); },
       "\\PAF\\DATA\\", 3},
      {"other letter case", [](HeadlessMachine& m) { m.Key('4').Type("\\paf\\Data").Enter(); },
       "\\paf\\Data\\", 3},
      {"relative", [](HeadlessMachine& m) { m.Key('4').Type("DATA").Enter(); }, "DATA\\", 3},
      {"empty answer", [](HeadlessMachine& m) { m.Key('4').Enter(); }, "\\", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.choose(pc);
    ScreenThenReturnToSystem(pc);
    EXPECT_EQ(Run(), 0);
    // Input left over from one case would be read by the next run, so the script has to be used up
    // each time.
    EXPECT_TRUE(pc.ScriptDone());
    EXPECT_EQ(state.databasePath, c.path);
    EXPECT_EQ(state.individualCount, c.individuals);
  }
}

TEST_F(MainLoopTest, TypedPathIsAskedBelowTheBoxInTheBarColours) {
  // Choosing by number also moves the bar: it stands on item 4 while the path is being typed.
  pc.Key('4').Do([&] { ExpectMenu(kLocationTitle, 4); });
  pc.Type("PAF\\DATA").Do([&] {
    // The prompt has 26 characters and the typed path 8, so 34 cells from column 25 end at column
    // 58. The colour checks below take the first and the last of them. All this is on page 1,
    // because the menu's page is restored only after the path has been read.
    EXPECT_EQ(Cells(1, 18, 25, 34), "Location of PAF database: PAF\\DATA");
    ExpectColours(1, 18, 25, 15, 0);
    ExpectColours(1, 18, 58, 15, 0);
    EXPECT_TRUE(RowHolds(1, 11, kLocationTitle));  // the box stays
  });
  pc.Enter();
  ScreenThenReturnToSystem(pc);
  EXPECT_EQ(Run(), 0);
  // The typed path gains a closing backslash before it is stored.
  EXPECT_EQ(state.databasePath, "PAF\\DATA\\");
  EXPECT_EQ(state.individualCount, 3);
  EXPECT_EQ(state.marriageCount, 2);
}

TEST_F(MainLoopTest, MenusShowTheirTitlesItemsAndFooter) {
  std::string footer = " <Character> ";
  for (unsigned char c : {24, 32, 25, 32, 17, 196, 217}) footer.push_back(static_cast<char>(c));
  footer += " or use mouse ";
  // The row counter moves on with each item and ends one past the last, which is where the footer
  // in the frame's bottom row must be.
  auto expectItems = [&](int firstRow, std::initializer_list<std::string_view> items) {
    int row = firstRow;
    for (std::string_view item : items) {
      SCOPED_TRACE(item);
      EXPECT_TRUE(RowHolds(1, row++, item));
    }
    EXPECT_TRUE(RowHolds(1, row, footer));
  };
  pc.Idle(1).Do([&] {
    ExpectMenu(kLocationTitle, 1);
    expectItems(12, {"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA", "4.  Other"});
  });
  pc.Key('3').Idle(1).Do([&] {
    ExpectMenu(kOutputTitle, 1);
    expectItems(12, {"1.  Screen", "2.  Printer", "3.  File", "4.  Change directory"});
  });
  pc.Key('1').Do([&] {
    EXPECT_TRUE(RowHolds(1, 10, kListTitle));
    expectItems(11,
                {"1.  All birthdays", "2.  Birthdays only for those living", "3.  All marriages",
                 "4.  Marriages only for those living", "0.  Return to System"});
  });
  pc.Key('0');
  EXPECT_EQ(Run(), 0);
}

TEST_F(MainLoopTest, EscInTheOutputMenuShowsItAgainWithTheBarOnItem1) {
  // The bar is moved to item 3 first, so that a menu that kept its bar after Esc would differ from
  // a fresh one. Each pass through ChooseOutput builds a new window with choice 1.
  pc.Key('3').Down().Down().Do([&] { ExpectMenu(kOutputTitle, 3); });
  for (int i = 0; i < 3; ++i) pc.Escape().Idle(1).Do([&] { ExpectMenu(kOutputTitle, 1); });
  pc.Key('2').Key('0');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(pc.ScriptDone());
  EXPECT_EQ(state.outputTarget, kTargetPrinter);
  // Both pages must be back at 0 when the program ends, or later output would land on a page that
  // is not in view.
  EXPECT_EQ(pc.video().VisiblePage(), 0);
  EXPECT_EQ(pc.video().DrawingPage(), 0);
}

// One click, one choice: a press chooses in the menu that reads it and not in the next one,
// however long the button is held, and a click while a list is made or a key awaited chooses
// nothing afterwards.
TEST_F(MainLoopTest, OneClickChoosesOnce) {
  pc.Key('3');                                  // C:\PAF\DATA
  // Down puts the bar on item 2 and the press chooses it. The release comes only after the list
  // menu has been checked.
  pc.Down().Idle(2).MouseButtons(true, false);  // "2.  Printer", the button held down
  // If a held button counted as a new press, the list menu would already have taken its first item
  // and would no longer be in view.
  pc.Idle(20).Do([&] { ExpectMenu(kListTitle, 1, 11); });
  pc.MouseButtons(false, false).Key('1');                   // all birthdays, printed
  // This click falls at the closing prompt, which waits for a key. Were it kept, the output menu
  // would read it as a choice on its return; the check after Enter finds that menu still waiting.
  pc.MouseButtons(true, false).MouseButtons(false, false);  // at "Hit <Enter>"
  pc.Enter().Idle(3).Do([&] { ExpectMenu(kOutputTitle, 1); });
  pc.Key('1').Key('0');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(pc.ScriptDone());
  // The second round through the output menu replaced the printer with the screen, so the state no
  // longer shows the first choice. The one finished printer job below does.
  EXPECT_EQ(state.outputTarget, kTargetScreen);
  // The item labelled "0." is the fifth in the list menu, and listKind holds the item's position,
  // not its label.
  EXPECT_EQ(state.listKind, 5);
  EXPECT_EQ(pc.printer().jobsEnded, 1);
}

TEST_F(MainLoopTest, ChangeDirectoryRedrawsTheTitleScreenAndAsksAgain) {
  pc.Key('3').Do([&] {
    // Spoil page 0 beneath the output menu: the title screen must be drawn afresh.
    pc.video().SelectPages(0, 1);
    pc.video().Locate(3, 1);
    pc.video().Write("spoilt");
    pc.video().SelectPages(1, 1);
  });
  pc.Key('4').Idle(1).Do([&] {
    ExpectMenu(kLocationTitle, 1);
    // 178 is the character that fills the title screen, so finding it at the start of row 3 shows
    // that "spoilt" was painted over.
    EXPECT_EQ(static_cast<uint8_t>(Cells(0, 3, 1, 1)[0]), 178);
  });
  pc.Key('1');
  ScreenThenReturnToSystem(pc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(state.databasePath, "A:");
  // Drive A's \SUB has 5 individuals and no marriages, so both counts from the first choice, 3 and
  // 2, have been replaced.
  EXPECT_EQ(state.individualCount, 5);
  EXPECT_EQ(state.marriageCount, 0);
}

// After a list the closing prompt takes any key and the output menu comes back over a fresh
// title screen, with the database and its counts as before.
TEST_F(MainLoopTest, AnyKeyEndsTheClosingPromptAndTheOutputMenuReturns) {
  // A key with character 0 is an extended key known by its scan code. Both sorts must end the
  // prompt, so the table has two of each.
  const struct {
    const char* name;
    uint8_t character;
    uint8_t scanCode;
  } keys[] = {{"letter", 'x', 0}, {"Enter", 13, 0}, {"Up", 0, 72}, {"F1", 0, 59}};
  for (const auto& key : keys) {
    SCOPED_TRACE(key.name);
    // The three keys choose C:\PAF\DATA, the screen and all birthdays. The check then runs while
    // the closing prompt waits for its key.
    pc.Key('3').Key('1').Key('1').Do([&] {
      EXPECT_EQ(pc.video().VisiblePage(), 0);
      EXPECT_EQ(Cells(0, 24, 30, 11), "Hit <Enter>");
      ExpectColours(0, 24, 30, 14, 4);
      ExpectColours(0, 24, 40, 14, 4);
    });
    if (key.character != 0) {
      pc.Key(key.character);
    } else {
      pc.Extended(key.scanCode);
    }
    pc.Idle(1).Do([&] {
      ExpectMenu(kOutputTitle, 1);
      // The menu is on page 1, so these cells show the title screen beneath it. Row 24 is blank
      // again because redrawing the title screen wiped the closing prompt.
      EXPECT_EQ(Cells(0, 6, 33, 15), " * Quillmark * ");
      EXPECT_EQ(Cells(0, 24, 1, 80), std::string(80, ' '));
      // Row 25 keeps the progress display of the list.
      EXPECT_EQ(Cells(0, 25, 1, 6), "  100 ");
    });
    ScreenThenReturnToSystem(pc);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(pc.ScriptDone());
    // No location menu came up the second time: after a list the program goes back to the output
    // menu and leaves the path and both counts alone.
    EXPECT_EQ(state.databasePath, "C:\\PAF\\DATA\\");
    EXPECT_EQ(state.individualCount, 3);
    EXPECT_EQ(state.marriageCount, 2);
  }
}

TEST_F(MainLoopTest, ReturnToSystemAndEscEndTheProgramOnACleanScreen) {
  const struct {
    const char* name;
    std::function<void(HeadlessMachine&)> leave;
    int16_t listKind;
  } cases[] = {
      {"key 0", [](HeadlessMachine& m) { m.Key('0'); }, 5},
      {"Esc", [](HeadlessMachine& m) { m.Escape(); }, -1},
      {"Enter on item 5", [](HeadlessMachine& m) { m.Down().Down().Down().Down().Enter(); }, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.Key('3').Key('1');
    c.leave(pc);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(pc.ScriptDone());
    // The state keeps whatever the window returned: -1 for Esc and 5 for the last item, whether it
    // was reached by its key or by four steps down and Enter.
    EXPECT_EQ(state.listKind, c.listKind);
    EXPECT_EQ(pc.video().VisiblePage(), 0);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(Cells(0, row, 1, 80), std::string(80, ' '));
  }
}

TEST_F(MainLoopTest, TitleScreen) {
  // Written before the run starts, so that the check at the end of the script can show that
  // drawing the title screen leaves row 25 alone.
  pc.video().Locate(25, 1);
  pc.video().Write("row 25 as before");
  struct Span {
    int row;
    int column;
    int length;
  };
  // Row, first column and length of each piece of title text. The loop below needs the exact
  // extents, because each cell outside them in rows 1 to 23 must be background.
  const Span yellow[] = {{6, 33, 15},  {7, 31, 17},  {8, 25, 30},
                         {20, 12, 57}, {21, 21, 38}, {22, 16, 47}};
  pc.Do([&] {
    EXPECT_EQ(Cells(0, 6, 33, 15), " * Quillmark * ");
    EXPECT_EQ(Cells(0, 7, 31, 17), " *     for     * ");
    EXPECT_EQ(Cells(0, 8, 25, 30), " Personal Ancestral File (tm) ");
    // The three rows are joined so that the searches do not depend on which of them holds a word.
    const std::string notice = Cells(0, 20, 12, 57) + Cells(0, 21, 21, 38) + Cells(0, 22, 16, 47);
    EXPECT_NE(notice.find("Personal Ancestral File"), std::string::npos) << notice;
    EXPECT_NE(notice.find("PAF"), std::string::npos) << notice;
    EXPECT_NE(notice.find("registered trademarks"), std::string::npos) << notice;
    EXPECT_NE(notice.find("owner"), std::string::npos) << notice;
    // Each cell is one of two things: title text in yellow on black that is not the fill
    // character, or the fill character 178 in grey on black. A span one column too long or too
    // short therefore fails.
    for (int row = 1; row <= 23; ++row) {
      for (int column = 1; column <= 80; ++column) {
        bool inTitle = false;
        for (const Span& span : yellow) {
          inTitle |= span.row == row && column >= span.column && column < span.column + span.length;
        }
        const Cell& cell = pc.video().At(0, row, column);
        if (inTitle) {
          // A failed ASSERT leaves only this callback, after one message instead of one for each
          // wrong cell. The run itself goes on with the keys queued below.
          ASSERT_EQ(cell.foreground, 14) << row << "," << column;
          ASSERT_EQ(cell.background, 0) << row << "," << column;
          ASSERT_NE(cell.character, 178) << row << "," << column;
        } else {
          ASSERT_EQ(cell, (Cell{178, 7, 0})) << row << "," << column;
        }
      }
    }
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(pc.video().At(0, 24, column), (Cell{' ', 7, 0})) << column;
    }
    EXPECT_EQ(Cells(0, 25, 1, 16), "row 25 as before");
  });
  pc.Key('3');
  ScreenThenReturnToSystem(pc);
  EXPECT_EQ(Run(), 0);
}

TEST_F(MainLoopTest, FileReportGoesToTheTypedName) {
  pc.Key('3').Key('3').Type("report.txt").Enter().Do([&] {
    EXPECT_TRUE(RowHolds(1, 10, kListTitle));
    // The notice is on page 0 while the list menu covers it on page 1. It gives the typed name in
    // capitals: 17 characters of text and 10 of name make the 27 read here.
    EXPECT_EQ(Cells(0, 12, 20, 27), "Writing to file: REPORT.TXT");
    ExpectColours(0, 12, 20, 14, 4);
  });
  // The "1" makes the list and the "x" answers the closing prompt.
  pc.Key('1').Key('x');
  ScreenThenReturnToSystem(pc);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(pc.ScriptDone());
  // The way out through the output menu chose the screen, which replaced the file target. That the
  // report went to the file is seen from its content alone.
  EXPECT_EQ(state.outputTarget, kTargetScreen);
  EXPECT_EQ(ReadTestFile(pc.root() / "report.txt"), kBirthdayHeading);
}

TEST_F(MainLoopTest, EmptyFileNameReplacesPrintDatWithoutAQuestion) {
  WriteTestFile(pc.root() / "PRINT.DAT", "an earlier report\r\n");
  // The "1" right after Enter is meant for the list menu. If the program asked whether to replace
  // the file, the question would take that key and the rest of the script would be out of step.
  pc.Key('3').Key('3').Enter().Key('1').Key('x');
  ScreenThenReturnToSystem(pc);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(pc.ScriptDone());
  EXPECT_EQ(ReadTestFile(pc.root() / "PRINT.DAT"), kBirthdayHeading);
}

TEST_F(MainLoopTest, RefusedNameBringsBackTheOutputMenuAndLeavesTheFile) {
  WriteTestFile(pc.root() / "keep.txt", "kept");
  // The "n" declines to replace the file. The output menu then returns before OpenOutputFile is
  // reached, which is why the old content survives.
  pc.Key('3').Key('3').Type("KEEP.TXT").Enter().Key('n').Idle(1).Do([&] {
    ExpectMenu(kOutputTitle, 1);
  });
  ScreenThenReturnToSystem(pc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadTestFile(pc.root() / "keep.txt"), "kept");
}

TEST_F(MainLoopTest, LeavingAtTheListMenuLeavesTheFileCreatedAndEmpty) {
  WriteTestFile(pc.root() / "old.txt", "an earlier report\r\n");
  const struct {
    const char* name;
    std::function<void(HeadlessMachine&)> type;
    const char* file;
  } cases[] = {
      {"new file", [](HeadlessMachine& m) { m.Type("new.txt").Enter(); }, "new.txt"},
      {"replaced file", [](HeadlessMachine& m) { m.Type("old.txt").Enter().Key('Y'); }, "old.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc.Key('3').Key('3');
    c.type(pc);
    // The report file is opened before the list menu appears, so leaving here closes a file that
    // has already been created or emptied.
    pc.Escape();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(pc.ScriptDone());
    // This has to be an ASSERT, because file_size throws when the file does not exist.
    ASSERT_TRUE(fs::exists(pc.root() / c.file));
    EXPECT_EQ(fs::file_size(pc.root() / c.file), 0u);
  }
}

// A failure ends the run at once: one line naming the error, the closing line, a key, status 1.
TEST_F(MainLoopTest, FailuresEndTheRunWithTheirMessage) {
  // This database can be chosen without trouble. The failure comes only when a list is made from
  // it, so its case needs two more keys, for the screen and for all birthdays.
  WriteDatabase(pc.root() / "BIG", 16384, 0);
  const struct {
    const char* message;
    std::function<void(HeadlessMachine&)> keys;
  } cases[] = {
      {"Path not found", [](HeadlessMachine& m) { m.Key('4').Type("NOWHERE").Enter(); }},
      {"Subscript out of range",
       [](HeadlessMachine& m) { m.Key('4').Type("BIG").Enter().Key('1').Key('1'); }},
      {"Out of paper", [](HeadlessMachine& m) { m.Key('3').Key('2').Key('1'); }},
      {"Path not found",
       [](HeadlessMachine& m) { m.Key('3').Key('3').Type("nodir\\list.txt").Enter(); }},
  };
  // Set once for all cases: the printer gives out at its first byte, and only the "Out of paper"
  // case prints.
  pc.printer().failAfterBytes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    c.keys(pc);
    pc.Do([&] {
      EXPECT_EQ(pc.video().VisiblePage(), 0);
      int messageRow = 0;
      // The message starts at the cursor's row, which depends on how far the run had got, so the
      // row is searched for. The loop stops at the first match.
      for (int row = 1; row <= 24 && messageRow == 0; ++row) {
        if (Cells(0, row, 1, 80).starts_with(c.message)) messageRow = row;
      }
      // Without a match messageRow stays 0 and the check of the following row would mean nothing,
      // so the callback ends here and shows the page's text.
      ASSERT_NE(messageRow, 0) << pc.PageText(0);
      EXPECT_TRUE(Cells(0, messageRow + 1, 1, 80).starts_with("Hit any key to return to system"))
          << pc.PageText(0);
    });
    // A run-time error waits for one key after its message, and only then does the run return 1.
    pc.Key('x');
    EXPECT_EQ(Run(), 1);
    EXPECT_TRUE(pc.ScriptDone());
  }
  // The error path abandons the printer job after every failure, whether or not the run was
  // printing, so only a lower bound is checked. No job may count as finished.
  EXPECT_GE(pc.printer().jobsAbandoned, 1);  // the job under way when the paper ran out
  EXPECT_EQ(pc.printer().jobsEnded, 0);
}

}  // namespace
}  // namespace qm
