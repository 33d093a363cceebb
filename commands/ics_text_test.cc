// Content lines: folded at 75 octets without cutting a UTF-8 character, TEXT escaped.
#include "commands/ics_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::testing {
namespace {

// Checks folding by undoing it: the output of AppendContentLine is split at its CR LFs, each piece
// is measured, the blank that begins a continued piece is dropped, and the pieces joined must give
// back name and value. EscapedText is compared with literal results. PhysicalLines returns the
// pieces without their CR LF; an end without CR LF is recorded as a failure and left out of the
// result.
std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(IcsTextTest, LongLinesFoldAt75OctetsBetweenCharacters) {
  struct Case {
    const char* what;
    std::string value;
  };
  // "SUMMARY:" takes 8 octets, so 67 letters fill a line to exactly 75 and 68 force a fold. With
  // the leading "x" the four-octet characters start at 9, 13, ... 73, so octet 75 falls inside one
  // and the cut has to go back to 73.
  const Case cases[] = {
      {"short", "Birthday: Anna"},
      {"exactly 75 octets with the name", std::string(75 - 8, 'a')},
      {"76 octets", std::string(76 - 8, 'a')},
      {"two-octet characters",
       [] {
         std::string text;
         for (int i = 0; i < 100; ++i) text += "\xc3\xbc";  // ü
         return text;
       }()},
      {"four-octet characters at every offset", "x" +
                                                    [] {
                                                      std::string text;
                                                      for (int i = 0; i < 60; ++i)
                                                        text += "\xf0\x9f\x8e\x82";
                                                      return text;
                                                    }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    AppendContentLine(out, "SUMMARY", c.value);
    const std::vector<std::string> lines = PhysicalLines(out);
    std::string unfolded;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u);
      if (i > 0) {
        ASSERT_EQ(lines[i].front(), ' ');
        unfolded += lines[i].substr(1);
      } else {
        unfolded += lines[i];
      }
      // No line begins inside a character.
      const size_t first = i > 0 ? 1 : 0;
      if (lines[i].size() > first) {
        EXPECT_NE(static_cast<unsigned char>(lines[i][first]) & 0xC0, 0x80);
      }
    }
    EXPECT_EQ(unfolded, "SUMMARY:" + c.value);
  }
}

TEST(IcsTextTest, TextValuesAreEscaped) {
  EXPECT_EQ(EscapedText("Smith, Jones; M\\ller"), "Smith\\, Jones\\; M\\\\ller");
  EXPECT_EQ(EscapedText("one\ntwo\r\nthree"), "one\\ntwo\\nthree");
  // The control character 0x07 becomes a blank and the comma after it is still escaped, while the
  // tab passes through unchanged.
  EXPECT_EQ(EscapedText(std::string("bell\x07, tab\t")), "bell \\, tab\t");
}

}  // namespace
}  // namespace qm::testing
