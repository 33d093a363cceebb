// The writer through the readers: what a description says is what the database reads as.
#include "tools/paf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "paf/names.h"
#include "paf/record_files.h"
#include "platform/ascii_case.h"
#include "tests/support/headless_machine.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

// A date text with the blanks between parts made single, missing parts ("___") left out and
// "/ " made "/": the form a description writes.
std::string Normalized(std::string text) {
  // The search starts again from the front after each erase, so several blanks after one slash go
  // one per pass. "1799/ 1800" becomes "1799/1800".
  for (size_t at; (at = text.find("/ ")) != std::string::npos;) text.erase(at + 1, 1);
  std::istringstream words(text);
  std::string word, out;
  while (words >> word) {
    // Dropping placeholders makes "___ Jun 1960" and "Jun 1960" compare equal. Extraction with >>
    // never yields an empty word, which all_of would also accept.
    if (std::all_of(word.begin(), word.end(), [](char c) { return c == '_'; })) continue;
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string DecodedText(const PafDate& date) {
  DateParts parts;
  DecodePafDate(date, parts);
  return parts.text;
}

// Checks a date against the description's text for it.
void ExpectDate(const PafDate& read, const PafDate& described, const std::string& text) {
  EXPECT_EQ(read, described) << text;
  // These forms give stored values instead of report text, so the byte comparison above is the
  // whole check for them.
  if (text.starts_with("bytes") || text.starts_with("status")) return;
  if (text.empty() || text == "none") {
    EXPECT_TRUE(IsEmptyDate(read)) << text;
  } else {
    // Both sides are normalized because the decoder pads its text to columns. Letter case is kept,
    // so demo dates must be written with the decoder's capitals.
    EXPECT_EQ(Normalized(DecodedText(read)), Normalized(text));
  }
}

// Bytes are compared unsigned, so code page 437 letters from 0x80 up sort after ASCII even where
// char is signed. This must stay the order BuildPafFiles gives its tree, or the sortedness check
// below fails.
bool NameLessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(AsciiUpper(x)) < static_cast<unsigned char>(AsciiUpper(y));
  });
}

TEST(PafWriterTest, DemoDatabaseReadsBackAsDescribed) {
  const SampleDatabase demo = ParseDescription(testing::ReadTestFile(QUILLMARK_DEMO_DESCRIPTION));
  ASSERT_GE(demo.individuals.size(), 50u);
  testing::HeadlessMachine headless;
  WritePafDatabase(demo, headless.root() / "PAF" / "DATA");
  Machine& machine = headless.machine();
  const std::string path = "C:\\PAF\\DATA\\";
  // A second build in memory gives access to links and offsets the readers do not return, and is
  // compared with the files on disk at the end.
  const PafFiles written = BuildPafFiles(demo);
  // Reads a little-endian 16-bit value. The uint8_t casts keep a byte such as 0x80 from being
  // sign-extended over the high byte. The offset is not checked, so callers must know it is in
  // range.
  auto word = [](const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                                 static_cast<uint8_t>(bytes[offset + 1]) << 8);
  };

  int32_t highestRin = 0;
  std::set<std::string> names;
  for (const SampleIndividual& described : demo.individuals) {
    SCOPED_TRACE("RIN " + std::to_string(described.rin));
    highestRin = std::max(highestRin, described.rin);
    IndividualRecord read = ReadIndividual(machine.files, path, described.rin);
    // Pointer 0 is the surname and pointers 1 to 3 are the given names, hence the i + 1 below.
    EXPECT_EQ(ReadNameText(machine.files, path, read.namePointers[0]), described.surname);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(ReadNameText(machine.files, path, read.namePointers[i + 1]),
                described.givenNames[i]);
    }
    // Record 0 is the header, so a RIN times 92 is the start of its record; for RIN 12 the word
    // read is at 12 * 92 + 8 = 1112.
    EXPECT_EQ(word(written.individuals, static_cast<size_t>(described.rin) * 92 + 8), 0)
        << "the fifth name pointer";
    EXPECT_EQ(read.mark, described.mark);
    ExpectDate(read.birthDate, described.birthDate, described.birthText);
    ExpectDate(read.deathDate, described.deathDate, described.deathText);
    names.insert(described.surname);
    for (const std::string& given : described.givenNames) names.insert(given);
  }
  // An absent name is stored as pointer 0 and has no place in the tree, so it must not be among
  // the expected names.
  names.erase("");
  // The header holds the highest RIN, which exceeds the number of described individuals when RINs
  // are skipped.
  EXPECT_EQ(ReadRecordCount(machine.files, path, "INDIV2.DAT"), highestRin);

  int32_t highestMrin = 0;
  for (const SampleMarriage& described : demo.marriages) {
    SCOPED_TRACE("MRIN " + std::to_string(described.mrin));
    highestMrin = std::max(highestMrin, described.mrin);
    MarriageRecord read = ReadMarriage(machine.files, path, described.mrin);
    EXPECT_EQ(read.firstSpouseRin, described.firstSpouseRin);
    EXPECT_EQ(read.secondSpouseRin, described.secondSpouseRin);
    EXPECT_EQ(read.mark, described.mark);
    ExpectDate(read.marriageDate, described.marriageDate, described.marriageText);
  }
  EXPECT_EQ(ReadRecordCount(machine.files, path, "MARR2.DAT"), highestMrin);

  // NAME2.DAT is a search tree from pointer 1: in order, each name once, without regard to case.
  std::vector<std::string> inOrder;
  std::set<uint16_t> visited;
  // The lambda receives itself as a parameter because it cannot refer to itself by name. It must
  // return void, since a failing ASSERT returns without a value, and that return leaves only the
  // current call.
  auto walk = [&](auto& self, uint16_t pointer) -> void {
    if (pointer == 0) return;
    // Stopping at a pointer seen before also ends the recursion if links form a cycle.
    ASSERT_TRUE(visited.insert(pointer).second) << "pointer " << pointer << " reached twice";
    const size_t record = static_cast<size_t>(pointer) * 21;
    // This must come before the link reads, which index the string unchecked.
    ASSERT_LE(record + 21, written.names.size());
    // Visiting left subtree, own name, then right subtree lists the names in the tree's order.
    self(self, word(written.names, record));  // left link
    inOrder.push_back(ReadNameText(machine.files, path, pointer));
    self(self, word(written.names, record + 19));  // right link
  };
  walk(walk, 1);
  // The set comparison below cannot see a name stored twice; this count can.
  EXPECT_EQ(inOrder.size(), names.size());
  // Names differing only in case count as equal here, so they may stand in either order.
  EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end(), NameLessIgnoringCase));
  EXPECT_EQ(std::set<std::string>(inOrder.begin(), inOrder.end()), names);
  EXPECT_EQ(ReadNameText(machine.files, path, 0), "");

  // A few display names, as the report will show them.
  struct Case {
    int32_t rin;
    // Expected names are code page 437 bytes. A hex escape takes in every hex digit after it, so a
    // letter from a to f directly after one would need a split literal.
    const char* name;
  } shown[] = {{1, "Johann Georg WEBER"},
               {16, "Bartholom\x84us-Karl WEBER"},
               {34, "Anna Maria KOCH"},
               {68, "Zo\x89 VAN DER MERWE"},
               {65, ""}};
  for (const Case& c : shown) {
    EXPECT_EQ(ComposeName(machine.files, path, ReadIndividual(machine.files, path, c.rin)), c.name);
  }

  // Reading changed nothing.
  const std::pair<const char*, const std::string*> files[] = {{"INDIV2.DAT", &written.individuals},
                                                              {"MARR2.DAT", &written.marriages},
                                                              {"NAME2.DAT", &written.names}};
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(testing::ReadTestFile(headless.root() / "PAF" / "DATA" / name), *bytes) << name;
  }
}

TEST(PafWriterTest, DatesAreWrittenAsTheReadersDecodeThem) {
  struct Case {
    // Pairs with equal bytes show that letter case does not matter and that "_" equals a part left
    // out. 4095/4350 is the widest gap allowed, 255 years.
    const char* description;
    PafDate bytes;
  } cases[] = {
      {"5 Jan 1900", {0x76, 0xC0, 0x96, 0x00}},
      {"25 dec 1900", {0x76, 0xC6, 0x66, 0x00}},
      {"BEF 12 Mar 1875", {0x75, 0x31, 0xB0, 0x00}},
      {"ABT 10 Feb 1799/1800", {0x70, 0x71, 0x29, 0x01}},
      {"AFT 1936", {0x79, 0x00, 0x03, 0x00}},
      {"aft _ _ 1936", {0x79, 0x00, 0x03, 0x00}},
      {"4 Jul", {0x00, 0x03, 0x92, 0x00}},
      {"Jun 1960", {0x7A, 0x83, 0x02, 0x00}},
      {"___ Jun 1960", {0x7A, 0x83, 0x02, 0x00}},
      {"AFT 31 Dec 4095/4350", {0xFF, 0xF6, 0x7F, 0xFF}},
      {"/5", {0x00, 0x00, 0x02, 0x05}},
      {"SUBMITTED", {0x00, 0x07, 0x00, 0x00}},
      {"dns/can", {0x00, 0x0A, 0x80, 0x00}},
      {"status 26", {0x00, 0x0D, 0x00, 0x00}},
      {"bytes 76 C7 16 00", {0x76, 0xC7, 0x16, 0x00}},
      {"none", {0, 0, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(ParseSampleDate(c.description), c.bytes);
  }
  // Several entries sit just past a limit: 1900/1900 is a gap of 0 and 1900/2156 one of 256, where
  // 1 to 255 is allowed, and status 12 is one below the lowest.
  const char* bad[] = {"32 Jan 1900", "0 Jan 1900", "5 Foo 1900",    "1900/1900",
                       "1900/2156",   "1 2 3 4",    "bytes 1 2 3 4", "bytes 76 C7 16",
                       "status 12",   "5000",       "12 Mar 1875/"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseSampleDate(text), DescriptionError);
  }
}

TEST(PafWriterTest, BadDescriptionsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"individual 1: Ann /Lee/\nindividual 1: Bo /Lee/", "line 2: RIN given twice"},
      {"# comment\n\nindividual 1: Ann Lee", "line 3: the surname goes between slashes"},
      {"individual 1: A B C D /Lee/", "line 1: more than three given names"},
      {"individual 1: Ann /Abcdefghijklmnopqr/", "line 1: name longer than 17 characters"},
      {"individual 1: Ann /Lee/; born 5 Jan 1900; height 2", "line 1: unknown field"},
      {"individual 0: Ann /Lee/", "line 1: a RIN must be a number from 1 to 32767"},
      {"individual 1: Ann /Lee/; born 31 Foo 1900", "line 1: month Jan-Dec expected"},
      {"marriage 1: 1 + 2", "line 1: spouse RIN 1 is not described"},
      {"marriage 1: 1", "line 1: two spouses expected"},
      {"wedding 1: 1 + 2", "line 1: \"individual N:\" or \"marriage N:\" expected"},
      {"individual 1: Ann /Lee/; mark XY", "line 1: a mark is one character"},
      {"individual 1: \xFF /Lee/", "line 1: name is not UTF-8"},
      {"individual 1: \xE2\x82\xAC /Lee/", "line 1: name holds a character code page 437"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Caught by hand instead of with EXPECT_THROW because the message has to be examined too.
    try {
      ParseDescription(c.text);
      ADD_FAILURE() << "no error";
    } catch (const DescriptionError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(c.message)) << error.what();
    }
  }
}

TEST(PafWriterTest, FilesHoldCountsGapsAndNamesOnce) {
  SampleDatabase database = ParseDescription(
      "individual 3: Ann \"Mary Jo\" /Lee/; mark d\n"
      "individual 1: Ann /lee/\n"
      "marriage 2: 3 + 0; mark N\n");
  PafFiles files = BuildPafFiles(database);
  // Two individuals are described, but the highest RIN is 3, so there are records for RINs 1 to 3
  // plus the header. The higher RIN comes first in the text to show that records go by number.
  ASSERT_EQ(files.individuals.size(), 4u * 92);
  EXPECT_EQ(files.individuals.substr(0, 11), "          3");
  EXPECT_EQ(files.individuals.substr(2 * 92, 92), std::string(92, '\0'));  // RIN 2: none
  // MRIN 1 is a gap as well: header, empty record, then marriage 2.
  ASSERT_EQ(files.marriages.size(), 3u * 28);
  EXPECT_EQ(files.marriages.substr(0, 11), "          2");
  // Pointer 0, then "Ann", "lee", "Lee", "Mary Jo": four names, each once.
  EXPECT_EQ(files.names.size(), 5u * 21);
  EXPECT_EQ(files.names.substr(0, 21), std::string(21, '\0'));
}

TEST(PafWriterTest, FullLengthNamesReadBackWholeWhateverTheirRightLink) {
  // Names of 17 characters all around, some with a right subtree: each reads back whole.
  std::string description;
  const char* surnames[] = {
      "Aaaaaaaaaaaaaaaaa", "Bb", "Ccccccccccccccccc", "Dd", "Eeeeeeeeeeeeeeeee",
      "Ffffffffffffffffg", "Gg"};
  int rin = 1;
  for (const char* surname : surnames) {
    description += "individual " + std::to_string(rin++) + ": /" + surname + "/\n";
  }
  SampleDatabase database = ParseDescription(description);
  testing::HeadlessMachine headless;
  WritePafDatabase(database, headless.root() / "DB");
  for (const SampleIndividual& individual : database.individuals) {
    SCOPED_TRACE(individual.surname);
    IndividualRecord read = ReadIndividual(headless.machine().files, "C:\\DB\\", individual.rin);
    EXPECT_EQ(ReadNameText(headless.machine().files, "C:\\DB\\", read.namePointers[0]),
              individual.surname);
  }
}

TEST(PafWriterTest, BenchmarkDatabaseIsLargeVariedAndRepeatable) {
  SampleDatabase database = MakeBenchmarkDatabase(16383, 8000);
  PafFiles files = BuildPafFiles(database);
  EXPECT_EQ(files.individuals.size(), 16384u * 92);
  EXPECT_EQ(files.marriages.size(), 8001u * 28);
  EXPECT_EQ(BuildPafFiles(MakeBenchmarkDatabase(16383, 8000)).individuals, files.individuals);
  // Another seed must change the data, otherwise the equality above would also hold for a
  // generator that ignores its seed.
  EXPECT_NE(BuildPafFiles(MakeBenchmarkDatabase(16383, 8000, 2)).individuals, files.individuals);

  int statuses = 0, modifiers = 0, noDay = 0, dualYears = 0, marked = 0, unknownSpouses = 0;
  for (const SampleIndividual& individual : database.individuals) {
    DateParts parts;
    DecodePafDate(individual.birthDate, parts);
    statuses += parts.month > 12;
    modifiers += parts.modifier == 0 || parts.modifier == 1 || parts.modifier == 3;
    // The month must be a real one, so status words and dates with only a year are not counted.
    noDay += parts.month >= 1 && parts.month <= 12 && parts.day == 0;
    dualYears += individual.birthDate[3] != 0;
    marked += individual.mark == 'D';
  }
  for (const SampleMarriage& marriage : database.marriages) {
    // A marriage counts once even if both spouses are unknown.
    unknownSpouses += marriage.firstSpouseRin == 0 || marriage.secondSpouseRin == 0;
  }
  for (int count : {statuses, modifiers, noDay, dualYears, marked, unknownSpouses}) {
    EXPECT_GT(count, 50);
  }
}

}  // namespace
}  // namespace qm
