#include "gedcom/gedcom_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "gedcom/ansel.h"

namespace qm::gedcom {
namespace {

using Repair = TextDecoder::Repair;

TEST(GedcomEncodingTest, EachCharacterSetComesOutAsComposedUtf8) {
  const struct {
    const char* charValue;
    const char* version;
    std::string bytes;
    std::string utf8;
    Repair repair;
  } cases[] = {
      {"UTF-8", "5.5.1", "M\xC3\xBCller", "M\xC3\xBCller", Repair::None},
      {"UTF-8", "5.5.1", "Mu\xCC\x88ller", "M\xC3\xBCller", Repair::None},  // composed
      {"UTF-8", "5.5.1", "M\xFCller", "M\xC3\xBCller", Repair::ReadAsWindows1252},
      {"ANSEL", "5.5", "M\xE8uller", "M\xC3\xBCller", Repair::None},  // the mark before its letter
      {"ANSEL", "5.5",
       "\xA1ukasz \xE2\xF0"
       "c",
       "\xC5\x81ukasz \xE1\xB8\x89", Repair::None},
      {"ANSEL", "5.5", "\xCF and \xE8", "\xC3\x9F and \xCC\x88", Repair::None},  // ß; a mark last
      {"ANSEL", "5.5",
       "a\x88"
       "b\x89\xFC",
       "ab\xCC\xB8", Repair::None},
      {"ANSEL", "5.5",
       "Ole Hans\xFC"
       "en",
       "Ole Hanse\xCC\xB8n", Repair::None},  // slash through
      {"ANSEL", "5.5",
       "a\xFD"
       "b\xAF",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD",
       Repair::Replaced},
      {"", "5.5",
       "a\xBB"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       Repair::Replaced},
      {"ANSEL", "5.5", "M\xC3\xBCller", "M\xC3\xBCller", Repair::ReadAsUtf8},  // a false CHAR
      {"ANSI", "5.5.1", "M\xFCller \x8A\x80", "M\xC3\xBCller \xC5\xA0\xE2\x82\xAC", Repair::None},
      {"ANSI", "5.5.1",
       "a\x81"
       "b",
       "a\xEF\xBF\xBD"
       "b",
       Repair::Replaced},
      {"IBMPC", "5.5", "M\x81ller \x8F", "M\xC3\xBCller \xC3\x85", Repair::None},
      {"ASCII", "5.5", "M\xFCller", "M\xC3\xBCller", Repair::ReadAsWindows1252},
      {"ASCII", "5.5", "M\xC3\xBCller", "M\xC3\xBCller", Repair::ReadAsUtf8},
      {"ISO-8859-2", "5.5.1",
       "\xA3\xF3"
       "d\xBC",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       Repair::None},
      {"", "5.5.1", "M\xC3\xBCller", "M\xC3\xBCller", Repair::None},  // no CHAR: UTF-8 where valid
      {"", "5.5.1", "M\xE8uller", "M\xC3\xBCller", Repair::None},     // ... else ANSEL
      {"ANSEL", "7.0", "M\xC3\xBCller", "M\xC3\xBCller", Repair::None},  // 7 is UTF-8
      {"UTF-8", "5.5.1", " Anna\tMaria\n\nM\xC2\x85\xC3\xBC\x7F ", "Anna Maria M \xC3\xBC",
       Repair::None},  // controls as blanks, blanks tidied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.charValue) + " " + c.version + ": " + c.bytes);
    bool unknown = true;
    TextDecoder decoder(false, c.charValue, c.version, unknown);
    EXPECT_FALSE(unknown);
    Repair repair = Repair::None;
    EXPECT_EQ(decoder.ToUtf8(c.bytes, repair), c.utf8);
    EXPECT_EQ(repair, c.repair);
  }
}

TEST(GedcomEncodingTest, AByteOrderMarkOutranksTheHeaderAndAnUnknownSetIsSaid) {
  bool unknown = true;
  Repair repair = Repair::None;
  TextDecoder marked(true, "ANSEL", "5.5", unknown);
  EXPECT_EQ(marked.ToUtf8("M\xC3\xBCller", repair), "M\xC3\xBCller");
  EXPECT_EQ(repair, Repair::None);
  TextDecoder unknownSet(false, "KLINGON", "5.5.1", unknown);
  EXPECT_TRUE(unknown);
  EXPECT_EQ(unknownSet.ToUtf8("M\xE8uller", repair), "M\xC3\xBCller");
}

TEST(GedcomEncodingTest, TheByteOrderMarkIsToldByItsBytes) {
  const struct {
    std::string bytes;
    ByteOrderMark mark;
    size_t length;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "0 HEAD",
       ByteOrderMark::Utf8, 3},
      {std::string("\xFF\xFE"
                   "0\0",
                   4),
       ByteOrderMark::Utf16LittleEndian, 2},
      {std::string("\xFE\xFF\0"
                   "0",
                   4),
       ByteOrderMark::Utf16BigEndian, 2},
      {std::string("0\0 \0", 4), ByteOrderMark::Utf16LittleEndian, 0},
      {std::string("\0"
                   "0\0 ",
                   4),
       ByteOrderMark::Utf16BigEndian, 0},
      {"0 HEAD", ByteOrderMark::None, 0},
      {"", ByteOrderMark::None, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    size_t length = 99;
    EXPECT_EQ(DetectByteOrderMark(c.bytes, length), c.mark);
    EXPECT_EQ(length, c.length);
  }
}

TEST(GedcomEncodingTest, AnselMovesEachRunOfMarksAfterItsLetter) {
  // Two marks on one letter keep their order: a circumflex, then a dot below (Vietnamese ệ).
  EXPECT_EQ(AnselToUtf8("\xE3\xF2"
                        "e"),
            "e\xCC\x82\xCC\xA3");
  EXPECT_EQ(ComposeUtf8(AnselToUtf8("\xE3\xF2"
                                    "e")),
            "\xE1\xBB\x87");
}

}  // namespace
}  // namespace qm::gedcom
