/*
 * Runs the file name question, the overwrite question and the opening of the file on a headless
 * PC, against real files under its root directory. Keys are scripted before SelectOutputFile is
 * called, which then uses them up; a Do block in the script looks at the screen at that point
 * between two keys. The tests of OpenOutputFile set state.outputFileName directly and need no
 * keys. Results are read from three places: the cells of the screen, the run state and the files
 * on disk.
 */
#include "flow/report_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/run_error.h"
#include "tests/support/headless_machine.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::WriteTestFile;

class OutputFileTest : public ::testing::Test {
 protected:
  // The names on disk are in lower case, so a match for REPORT.TXT or *.TXT also shows that the
  // lookup ignores case.
  void SetUp() override {
    fs::create_directories(pc.root() / "dir");
    WriteTestFile(pc.root() / "report.txt", "earlier report");
    WriteTestFile(pc.root() / ".hidden", "x");
  }

  // The cells of a row of the drawing page as bytes.
  std::string Cells(int row, int column, size_t length) const {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      text.push_back(static_cast<char>(pc.video().At(0, row, column + int(i)).character));
    }
    return text;
  }
  // The position goes into the failure message because ExpectRowBlankOnBlue calls this for 80
  // columns in turn.
  void ExpectColours(int row, int column, int foreground, int background) const {
    const Cell& cell = pc.video().At(0, row, column);
    EXPECT_EQ(cell.foreground, foreground) << "row " << row << " column " << column;
    EXPECT_EQ(cell.background, background) << "row " << row << " column " << column;
  }
  // Text and colours are both checked: a row of spaces left in the wrong colours would pass the
  // text comparison alone.
  void ExpectRowBlankOnBlue(int row) const {
    EXPECT_EQ(Cells(row, 1, 80), std::string(80, ' '));
    for (int column = 1; column <= 80; ++column) ExpectColours(row, column, 7, 1);
  }

  // Each test gets a new machine and state, but the cases looped over inside one test share them,
  // so a case starts with the screen and files the one before left.
  testing::HeadlessMachine pc;
  RunState state;
};

TEST_F(OutputFileTest, FileExistsFindsFilesAndDirectoriesButNotHiddenOnes) {
  const struct {
    const char* name;
    bool exists;
  } cases[] = {
      {"report.txt", true},   {"REPORT.TXT", true},         {"dir", true},
      {"*.TXT", true},        {"rep?rt.txt", true},         {".hidden", false},
      {"missing.txt", false}, {"nodir\\report.txt", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(pc.machine(), c.name), c.exists);
  }
}

// The question shows the name as typed; only Y and y accept, and the file is left alone either
// way until it is opened.
TEST_F(OutputFileTest, OverwriteQuestionAcceptsOnlyYes) {
  const std::string question = "Report.TXT already exists.  Overwrite it? (Y/N) ";
  const struct {
    const char* name;
    uint8_t character;
    uint8_t scanCode;
    bool accepted;
  } cases[] = {
      {"y", 'y', 0, true},   {"Y", 'Y', 0, true},     {"N", 'N', 0, false},
      {"Esc", 27, 0, false}, {"Enter", 13, 0, false}, {"Up", 0, 72, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The block runs after Enter and before the answer key, while the question is still up. With
    // this name it is 48 characters long and fills columns 15 to 62.
    pc.Type("Report.TXT").Enter().Do([&] {
      EXPECT_EQ(Cells(18, 15, question.size()), question);
      ExpectColours(18, 15, 7, 1);
    });
    // A zero character marks a key that has only a scan code, such as Up with 72.
    if (c.character != 0) {
      pc.Key(c.character);
    } else {
      pc.Extended(c.scanCode);
    }
    EXPECT_EQ(SelectOutputFile(pc.machine(), state), c.accepted);
    // The name is kept as typed after a refusal too.
    EXPECT_EQ(state.outputFileName, "Report.TXT");
    // Shows that the answer key was really taken, so the question did wait for it.
    EXPECT_TRUE(pc.ScriptDone());
    ExpectRowBlankOnBlue(18);
    // Still the old text even after Y, since accepting a name opens nothing.
    EXPECT_EQ(ReadTestFile(pc.root() / "report.txt"), "earlier report");
  }
}

TEST_F(OutputFileTest, NoQuestionForNamesThatFindNothing) {
  // The file .hidden exists on disk but is not found, and a missing directory is no obstacle yet;
  // that failure comes only on opening.
  for (const char* name : {"", ".hidden", "new.txt", "nodir\\new.txt"}) {
    SCOPED_TRACE(name);
    pc.Type(name).Enter();  // a question would wait for a key the script does not give
    EXPECT_TRUE(SelectOutputFile(pc.machine(), state));
    EXPECT_EQ(state.outputFileName, name);
    ExpectRowBlankOnBlue(18);
  }
}

TEST_F(OutputFileTest, PromptIsOnRow18FromColumn15) {
  // Enter is scripted after the block, so the row is seen with the name still being typed: 27
  // characters of prompt and 5 of name make the 32 compared.
  pc.Type("a.txt").Do([&] {
    EXPECT_EQ(Cells(18, 15, 32), "Location and name of file: a.txt");
    ExpectColours(18, 15, 7, 1);
  });
  pc.Enter();
  EXPECT_TRUE(SelectOutputFile(pc.machine(), state));
}

TEST_F(OutputFileTest, OpenCreatesOrReplacesAndShowsTheNameInCapitals) {
  const struct {
    const char* typed;
    const char* onDisk;
    const char* banner;
  } cases[] = {
      {"", "PRINT.DAT", "Writing to file: PRINT.DAT"},
      {"dir/Report-1.txt", "dir/Report-1.txt", "Writing to file: DIR/REPORT-1.TXT"},
      {"report.txt", "report.txt", "Writing to file: REPORT.TXT"},
  };
  // Together with report.txt from SetUp this gives two files with old contents to replace;
  // dir/Report-1.txt is created new.
  WriteTestFile(pc.root() / "PRINT.DAT", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    state.outputFileName = c.typed;
    OpenOutputFile(pc.machine(), state);
    // Stops the test here on a bad handle, because the write and close below use it.
    ASSERT_GE(state.outputChannel, 0);
    EXPECT_TRUE(fs::exists(pc.root() / c.onDisk));
    EXPECT_EQ(fs::file_size(pc.root() / c.onDisk), 0u);
    const std::string banner = c.banner;
    EXPECT_EQ(Cells(12, 20, banner.size()), banner);
    ExpectColours(12, 20, 14, 4);
    // The last cell of the banner: for PRINT.DAT it is 26 characters long, so column 45.
    ExpectColours(12, 20 + int(banner.size()) - 1, 14, 4);
    // These are the colours for the next write, not those of a cell; the banner's must not linger.
    EXPECT_EQ(pc.video().Foreground(), 7);
    EXPECT_EQ(pc.video().Background(), 1);
    // Writing through the channel and reading the file back by its path proves that the handle
    // belongs to the named file.
    pc.files().Write(state.outputChannel, "x\r\n");
    pc.files().Close(state.outputChannel);
    EXPECT_EQ(ReadTestFile(pc.root() / c.onDisk), "x\r\n");
  }
}

TEST_F(OutputFileTest, OpenInMissingDirectoryEndsTheRun) {
  state.outputFileName = "nodir\\report.txt";
  try {
    OpenOutputFile(pc.machine(), state);
    // Reached only if nothing was thrown. An exception of another type passes the catch below and
    // fails the test as well.
    FAIL() << "opened a file in a missing directory";
  } catch (const RunError& error) {
    EXPECT_STREQ(error.what(), "Path not found");
  }
}

}  // namespace
}  // namespace qm
