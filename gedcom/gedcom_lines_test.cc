#include "gedcom/gedcom_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::gedcom {
namespace {

// Each line as "line:level [xref] tag|value", so a table compares whole readings.
struct Reading {
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
  bool started = false;
};

Reading Read(std::string_view bytes, size_t blockSize = 1 << 20) {
  MemoryByteSource source(bytes);
  GedcomWarnings warnings("family.ged");
  GedcomLineReader reader(source, warnings, blockSize);
  Reading reading;
  reading.started = reader.Start();
  GedcomLine line;
  while (reading.started && reader.Next(line)) {
    reader.Join(line);
    std::string text = std::to_string(line.lineNumber) + ":" + std::to_string(line.level) + " ";
    if (!line.xref.empty()) text += "@" + std::string(line.xref) + "@ ";
    text += std::string(line.tag) + "|" + std::string(line.value);
    reading.lines.push_back(text);
  }
  reading.warnings = warnings.kept();
  return reading;
}

const std::vector<std::string> kSmallTree = {"1:0 HEAD|", "2:1 CHAR|UTF-8", "3:0 @I1@ INDI|",
                                             "4:1 NAME|Anna /Weber/", "5:0 TRLR|"};

TEST(GedcomLinesTest, EveryLineEndingAndEveryCutOfTheBlocksReadsTheSameLines) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"LF", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Weber/\n0 TRLR\n"},
      {"CR LF", "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Weber/\r\n0 TRLR\r\n"},
      {"CR", "0 HEAD\r1 CHAR UTF-8\r0 @I1@ INDI\r1 NAME Anna /Weber/\r0 TRLR\r"},
      {"a mix", "0 HEAD\r\n1 CHAR UTF-8\n0 @I1@ INDI\r1 NAME Anna /Weber/\r\n0 TRLR"},
      {"no last end", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Weber/\n0 TRLR"},
      {"blanks before and between",
       "  0 HEAD\n\t1  CHAR UTF-8\n0   @I1@  INDI\n 1 NAME Anna /Weber/\n0 TRLR\n"},
      {"empty lines and Ctrl+Z",
       "\n\n0 HEAD\n\n1 CHAR UTF-8\n0 @I1@ INDI\n\r\n1 NAME Anna /Weber/\n0 TRLR\n\x1A"},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Weber/\n0 TRLR\n"},
  };
  for (const auto& c : cases) {
    for (const size_t block : {1, 2, 3, 5, 16, 1 << 20}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      const Reading reading = Read(c.bytes, block);
      ASSERT_TRUE(reading.started);
      std::vector<std::string> expected = kSmallTree;
      if (std::string(c.name) == "empty lines and Ctrl+Z") {
        expected = {"3:0 HEAD|", "5:1 CHAR|UTF-8", "6:0 @I1@ INDI|", "8:1 NAME|Anna /Weber/",
                    "9:0 TRLR|"};
      }
      EXPECT_EQ(reading.lines, expected);
      EXPECT_TRUE(reading.warnings.empty());
    }
  }
}

TEST(GedcomLinesTest, Utf16ByItsMarkOrItsZeroBytesIsReadAsUtf8) {
  const std::u16string text =
      u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Jürgen /Åberg/\r\n0 TRLR\r\n";
  for (const bool bigEndian : {false, true}) {
    for (const bool mark : {true, false}) {
      SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + "-endian, mark " +
                   (mark ? "yes" : "no"));
      std::string bytes;
      if (mark) bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
      }
      for (const size_t block : {1, 3, 1 << 20}) {
        const Reading reading = Read(bytes, block);
        ASSERT_TRUE(reading.started);
        EXPECT_EQ(reading.lines,
                  (std::vector<std::string>{"1:0 HEAD|", "2:1 CHAR|UNICODE", "3:0 @I1@ INDI|",
                                            "4:1 NAME|J\u00FCrgen /\u00C5berg/", "5:0 TRLR|"}));
      }
    }
  }
  // An unpaired surrogate and an odd last byte are no characters.
  const Reading broken =
      Read(std::string("\xFF\xFE"
                       "0\0 \0H\0E\0A\0D\0\n\0"
                       "1\0 \0X\0 \0\x00\xD8"
                       "a\0\n\0"
                       "0",
                       31));
  ASSERT_TRUE(broken.started);
  EXPECT_EQ(broken.lines, (std::vector<std::string>{"1:0 HEAD|",
                                                    "2:1 X|\xEF\xBF\xBD"
                                                    "a"}));
  EXPECT_EQ(broken.warnings,
            (std::vector<std::string>{
                "family.ged:3: line skipped: it does not begin with a level number"}));
}

TEST(GedcomLinesTest, Utf16CharactersOfThreeBytesFillAnyRoomLeft) {
  // "1 NOTE" and 40 euro signs, each three bytes of UTF-8, in blocks that leave 1 to 8 bytes free.
  std::u16string text = u"0 HEAD\n1 NOTE ";
  text.append(40, u'\u20AC');
  text += u"\n0 TRLR\n";
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  std::string euros;
  for (int i = 0; i < 40; ++i) euros += "\xE2\x82\xAC";
  for (size_t block = 16; block <= 24; ++block) {
    SCOPED_TRACE(block);
    EXPECT_EQ(Read(bytes, block).lines,
              (std::vector<std::string>{"1:0 HEAD|", "2:1 NOTE|" + euros, "3:0 TRLR|"}));
  }
}

TEST(GedcomLinesTest, ContinuationsJoinTheValueTheyContinue) {
  const Reading reading = Read(
      "0 HEAD\n0 @N1@ NOTE The first\n1 CONC  line\n1 CONT the second\n1 CONT\n1 CONC end\n"
      "1 SOUR @S1@\n2 CONC  p. 12\n2 PAGE 7\n2 CONC not joined: it is no continuation of PAGE\n"
      "0 TRLR\n",
      4);
  EXPECT_EQ(
      reading.lines,
      (std::vector<std::string>{
          "1:0 HEAD|", "2:0 @N1@ NOTE|The first line\nthe second\nend", "7:1 SOUR|@S1@ p. 12",
          "9:2 PAGE|7", "10:2 CONC|not joined: it is no continuation of PAGE", "11:0 TRLR|"}));
}

TEST(GedcomLinesTest, LinesOfAnyLengthAndLevelsUpTo99AreRead) {
  const std::string note(3'000'000, 'x');
  std::string bytes = "0 HEAD\n0 @N1@ NOTE " + note + "\n";
  for (int level = 1; level <= 99; ++level) bytes += std::to_string(level) + " _DEEP\n";
  bytes += "0 TRLR\n";
  const Reading reading = Read(bytes, 1000);
  ASSERT_EQ(reading.lines.size(), 102u);
  EXPECT_EQ(reading.lines[1].size(), std::string("2:0 @N1@ NOTE|").size() + note.size());
  EXPECT_EQ(reading.lines[100], "101:99 _DEEP|");
  EXPECT_TRUE(reading.warnings.empty());
}

TEST(GedcomLinesTest, EachMalformedLineIsAWarningAndIsSkippedWithTheLinesBelowIt) {
  const struct {
    const char* line;
    const char* warning;
    bool levelKnown;  // the lines below it can then be told, and go with it
  } cases[] = {
      {"NAME Anna", "it does not begin with a level number", false},
      {"100 NAME Anna", "its level is over 99", false},
      {"1NAME Anna", "no blank and tag after its level", true},
      {"1", "no blank and tag after its level", true},
      {"1 @I1 NAME Anna", "an @ without its closing @", true},
      {"1 @@ NAME Anna", "an @ without its closing @", true},
      {"1 @I1@NAME Anna", "no blank and tag after its @xref@", true},
      {"1 NA-ME Anna", "no tag after its level", true},
      {"1 ", "no tag after its level", true},
      {"2 NAME Anna", "level 2 follows a line of level 0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Reading reading =
        Read(std::string("0 HEAD\n0 @I1@ INDI\n") + c.line + "\n3 DATE 1900\n1 SEX F\n0 TRLR\n");
    std::vector<std::string> warnings = {std::string("family.ged:3: line skipped: ") + c.warning};
    if (!c.levelKnown)
      warnings.push_back("family.ged:4: line skipped: level 3 follows a line of level 0");
    EXPECT_EQ(reading.warnings, warnings);
    EXPECT_EQ(reading.lines,
              (std::vector<std::string>{"1:0 HEAD|", "2:0 @I1@ INDI|", "5:1 SEX|F", "6:0 TRLR|"}));
  }
}

TEST(GedcomLinesTest, OnlyBytesThatBeginWithTheHeaderLineStart) {
  const struct {
    std::string bytes;
    bool starts;
  } cases[] = {
      {"0 HEAD\n", true},
      {"0 HEAD", true},
      {"\n\r\n  0  HEAD \n", true},
      {"\xEF\xBB\xBF"
       "0 HEAD\r\n",
       true},
      {"0 HEADER\n", false},
      {"1 HEAD\n", false},
      {"0 @H@ HEAD\n", false},
      {"HEAD\n", false},
      {"", false},
      {"%PDF-1.7\n", false},
      {"PK\x03\x04", false},
      {std::string("\0\0\0\0", 4), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Read(c.bytes, 2).started, c.starts);
  }
}

}  // namespace
}  // namespace qm::gedcom

namespace qm::gedcom {
namespace {

TEST(GedcomLinesTest, APartPassedOverGivesNoLinesAndNoWarnings) {
  const std::string bytes =
      "0 HEAD\n0 @N1@ NOTE skipped\n1 CONT its text\n1 SOUR @S1@\n2 PAGE 4\n2 NA-ME bad but "
      "passed\n"
      "0 @I1@ INDI\n1 NAME Anna /Weber/\n2 CONC  not joined\n1 BIRT\n2 DATE 1900\n3 _X skipped\n"
      "no level: its own warning\n0 TRLR\n";
  for (const size_t block : {3, 1 << 20}) {
    SCOPED_TRACE(block);
    MemoryByteSource source(bytes);
    GedcomWarnings warnings("family.ged");
    GedcomLineReader reader(source, warnings, block);
    ASSERT_TRUE(reader.Start());
    std::vector<std::string> lines;
    GedcomLine line;
    while (reader.Next(line)) {
      lines.push_back(std::to_string(line.lineNumber) + " " + std::string(line.tag) + "|" +
                      std::string(line.value));
      if (line.tag == "NOTE" || line.tag == "NAME") reader.SkipBelow(line.level);
      if (line.tag == "DATE") reader.SkipBelow(2);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1 HEAD|", "2 NOTE|skipped", "7 INDI|",
                                               "8 NAME|Anna /Weber/", "10 BIRT|", "11 DATE|1900",
                                               "14 TRLR|"}));
    EXPECT_EQ(warnings.kept(),
              (std::vector<std::string>{
                  "family.ged:13: line skipped: it does not begin with a level number"}));
  }
}

}  // namespace
}  // namespace qm::gedcom
