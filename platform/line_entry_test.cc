#include "platform/line_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_machine.h"

namespace qm {
namespace {

using testing::HeadlessMachine;
using testing::ScriptExhausted;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct LineCase {
  const char* what;
  std::string keys;  // one byte per key; \x08 Backspace, \x1b Esc, \r Enter
  std::string line;  // returned
  std::string row;   // row 18 afterwards, from column 25, blanks trimmed
};

TEST(LineEntryTest, EditsTheLineAsTyped) {
  const LineCase cases[] = {
      {"echo and Enter", "C:\\PAF\r", "C:\\PAF", "C:\\PAF"},
      {"taken exactly as typed", "  a B \r", "  a B ", "  a B"},
      {"Backspace deletes the last character", "Anx\x08n\r", "Ann", "Ann"},
      {"Backspace on an empty line does nothing", "\x08\x08" "a\r", "a", "a"},
      {"Esc empties the line", "abc\x1b" "d\r", "d", "d"},
      {"an empty line", "\r", "", ""},
      {"control characters are ignored", "a\t\x01\x7f" "b\r", "ab", "ab"},
      {"code page 437 characters are kept", "\x82t\x82\r", "\x82t\x82", "\x82t\x82"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessMachine pc;
    VideoPages& video = pc.video();
    video.SetColours(15, 0);
    video.Locate(18, 25);
    pc.Type(c.keys);
    EXPECT_EQ(ReadTypedLine(video, pc.keyboard()), c.line);
    std::string row;
    for (int column = 25; column <= 80; ++column) {
      row.push_back(static_cast<char>(video.At(0, 18, column).character));
    }
    EXPECT_EQ(Trimmed(row), c.row);
    EXPECT_EQ(video.CursorRow(), 18);
    EXPECT_EQ(video.CursorColumn(), 25 + static_cast<int>(c.line.size()));
    EXPECT_TRUE(pc.ScriptDone());
  }
}

TEST(LineEntryTest, EchoesInTheCurrentColoursWithTheCursorShown) {
  HeadlessMachine pc;
  VideoPages& video = pc.video();
  video.SetColours(15, 0);
  video.Locate(18, 25, false);
  pc.Type("ab");  // and then the person stops typing
  EXPECT_THROW(ReadTypedLine(video, pc.keyboard()), ScriptExhausted);
  EXPECT_EQ(video.At(0, 18, 25), (Cell{'a', 15, 0}));
  EXPECT_EQ(video.At(0, 18, 26), (Cell{'b', 15, 0}));
  EXPECT_TRUE(video.CursorVisible());
  EXPECT_EQ(video.CursorColumn(), 27);

  // Once the line is ended, the cursor is as it was before.
  HeadlessMachine again;
  again.video().Locate(18, 25, false);
  again.Type("x").Enter();
  ReadTypedLine(again.video(), again.keyboard());
  EXPECT_FALSE(again.video().CursorVisible());
}

TEST(LineEntryTest, KeysWithoutACharacterAreIgnored) {
  HeadlessMachine pc;
  pc.video().Locate(18, 25);
  pc.Key('a').Up().Extended(59).Key('b').Enter();
  EXPECT_EQ(ReadTypedLine(pc.video(), pc.keyboard()), "ab");
}

TEST(LineEntryTest, StopsGrowingAtColumn80) {
  for (int start : {1, 75, 80}) {
    SCOPED_TRACE(start);
    HeadlessMachine pc;
    VideoPages& video = pc.video();
    video.Locate(24, 1);
    video.Write("row 24");
    video.Locate(25, 1);
    video.Write("row 25");
    video.Locate(24, start);
    pc.Type(std::string(90, 'x')).Enter();
    const std::string line = ReadTypedLine(video, pc.keyboard());
    EXPECT_EQ(line.size(), static_cast<size_t>(81 - start));
    // Nothing wrapped or scrolled: row 24 holds the line, row 25 is untouched.
    EXPECT_EQ(video.CursorRow(), 24);
    EXPECT_EQ(video.CursorColumn(), 80);
    EXPECT_EQ(video.At(0, 24, 80).character, 'x');
    EXPECT_EQ(video.At(0, 25, 1).character, 'r');
    EXPECT_EQ(video.At(0, 23, 1).character, ' ');

    // Backspace from the full line removes the character in column 80.
    HeadlessMachine full;
    full.video().Locate(24, start);
    full.Type(std::string(81 - start, 'y')).Key(8).Key('z').Enter();
    const std::string edited = ReadTypedLine(full.video(), full.keyboard());
    EXPECT_EQ(edited, std::string(80 - start, 'y') + "z");
    EXPECT_EQ(full.video().At(0, 24, 80).character, 'z');
  }
}

}  // namespace
}  // namespace qm
