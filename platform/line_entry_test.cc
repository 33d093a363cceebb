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
      {"Backspace on an empty line does nothing",
       "\x08\x08"
       "a\r",
       "a", "a"},
      {"Esc empties the line",
       "abc\x1b"
       "d\r",
       "d", "d"},
      {"an empty line", "\r", "", ""},
      {"control characters are ignored",
       "a\t\x01\x7f"
       "b\r",
       "ab", "ab"},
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

// The row from startColumn to column 80 as text.
std::string FieldText(const VideoPages& video, int row, int startColumn) {
  std::string text;
  for (int column = startColumn; column <= kScreenColumns; ++column) {
    text.push_back(static_cast<char>(video.At(0, row, column).character));
  }
  return text;
}

// A line of 'a' to 'z' over and over, so that each shown part tells where it came from.
std::string Letters(size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

TEST(LineEntryTest, LongLinesScrollWithinTheirRow) {
  struct Case {
    int start;     // the start column
    size_t typed;  // characters typed
  };
  const Case cases[] = {
      {51, 28},            // ends in column 78: nothing scrolls
      {51, 29},            // ends in column 79, the cursor in column 80
      {51, 30},            // one more scrolls by one
      {51, 120},           // a long path at the location prompt
      {42, 255},           // the longest line, at the file prompt
      {42, 300},           // typing on past it changes nothing
      {1, 200},  {80, 5},  // a field of one column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", " + std::to_string(c.typed) + " typed");
    HeadlessMachine pc;
    VideoPages& video = pc.video();
    video.Locate(24, 1);
    video.Write("row 24");
    video.Locate(25, 1);
    video.Write("row 25");
    video.Locate(24, c.start);
    const std::string typed = Letters(c.typed);
    pc.Type(typed).Enter();
    const std::string line = ReadTypedLine(video, pc.keyboard());
    const std::string expected = typed.substr(0, std::min(c.typed, kTypedLineLength));
    EXPECT_EQ(line, expected);

    // The field from the start column to column 79 shows the line's end; nothing wrapped or
    // scrolled the screen: row 25 is untouched, row 23 blank.
    const size_t width = static_cast<size_t>(std::max(79, c.start) - c.start + 1);
    const size_t shown = std::min(expected.size(), width);
    std::string field = expected.substr(expected.size() - shown);
    field.resize(static_cast<size_t>(81 - c.start), ' ');
    EXPECT_EQ(FieldText(video, 24, c.start), field);
    EXPECT_EQ(video.CursorRow(), 24);
    EXPECT_EQ(video.CursorColumn(), std::min(c.start + static_cast<int>(shown), 80));
    EXPECT_EQ(video.At(0, 25, 1).character, 'r');
    EXPECT_EQ(video.At(0, 23, 1).character, ' ');
    EXPECT_EQ(video.At(0, 24, 1).character, c.start == 1 ? static_cast<uint8_t>(field[0]) : 'r');
  }
}

TEST(LineEntryTest, BackspaceAndEscInAScrolledLine) {
  // Backspace brings back the character that scrolled out; Esc empties the whole field.
  HeadlessMachine pc;
  VideoPages& video = pc.video();
  video.Locate(18, 51);
  const std::string typed = Letters(40);  // 29 fit in columns 51-79
  pc.Type(typed).Key(8).Key(8).Do([&] {
    EXPECT_EQ(FieldText(video, 18, 51), typed.substr(38 - 29, 29) + " ");
    EXPECT_EQ(video.CursorColumn(), 80);
  });
  pc.Escape().Do([&] {
    EXPECT_EQ(FieldText(video, 18, 51), std::string(30, ' '));
    EXPECT_EQ(video.CursorColumn(), 51);
  });
  pc.Type("xyz").Enter();
  EXPECT_EQ(ReadTypedLine(video, pc.keyboard()), "xyz");
  EXPECT_EQ(FieldText(video, 18, 51), "xyz" + std::string(27, ' '));

  // Backspace from a line one longer than the field shows it unscrolled again.
  HeadlessMachine back;
  back.video().Locate(18, 51);
  back.Type(Letters(30)).Key(8).Enter();
  EXPECT_EQ(ReadTypedLine(back.video(), back.keyboard()), Letters(29));
  EXPECT_EQ(FieldText(back.video(), 18, 51), Letters(29) + " ");
  EXPECT_EQ(back.video().CursorColumn(), 80);
}

}  // namespace
}  // namespace qm
