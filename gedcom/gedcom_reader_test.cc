#include "gedcom/gedcom_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/gedcom_dump.h"

namespace qm::gedcom {
namespace {

struct Result {
  GedcomRead read;
  std::vector<std::string> warnings;
  int64_t warningCount = 0;
  bool ok = false;
  std::string error;
};

Result Read(std::string_view bytes) {
  Result result;
  MemoryByteSource source(bytes);
  GedcomWarnings warnings("family.ged");
  result.ok = ReadGedcom(source, warnings, result.read, result.error);
  result.warnings = warnings.Summary();
  result.warningCount = warnings.count();
  return result;
}

// A person as "xref: given | surname | suffix; born TEXT (d.m.y); dead; died TEXT".
std::string Describe(const GedcomPerson& person) {
  std::string text = std::string(person.xref) + ": " + std::string(person.givenNames) + " | " +
                     std::string(person.surname);
  if (!person.nameSuffix.empty()) text += " | " + std::string(person.nameSuffix);
  if (!person.named) text += " (no name)";
  if (!person.birth.empty()) {
    text += "; born " + std::string(person.birth.text) + " (" + std::to_string(person.birth.day) +
            "." + std::to_string(person.birth.month) + "." + std::to_string(person.birth.year) +
            ")";
  }
  if (person.dead) text += "; dead";
  if (!person.death.empty()) text += "; died " + std::string(person.death.text);
  return text;
}

std::vector<std::string> People(const GedcomTree& tree) {
  std::vector<std::string> people;
  for (size_t i = 0; i < tree.peopleCount(); ++i) people.push_back(Describe(tree.person(i)));
  return people;
}

// A family as "xref: husband + wife; married TEXT; divorced", spouses by xref or "?".
std::vector<std::string> Families(const GedcomTree& tree) {
  std::vector<std::string> families;
  for (size_t i = 0; i < tree.familyCount(); ++i) {
    const GedcomFamily family = tree.family(i);
    auto spouse = [&tree](std::optional<size_t> index) {
      return index ? std::string(tree.person(*index).xref) : std::string("?");
    };
    std::string text =
        std::string(family.xref) + ": " + spouse(family.husband) + " + " + spouse(family.wife);
    if (!family.marriage.empty()) text += "; married " + std::string(family.marriage.text);
    if (family.divorced) text += "; divorced";
    families.push_back(text);
  }
  return families;
}

std::string FileBytes(const std::string& name) {
  FileByteSource source(std::string(QUILLMARK_GEDCOM_TESTDATA) + "/" + name);
  std::string bytes;
  char block[4096];
  std::error_code error;
  while (size_t count = source.Read(block, sizeof block, error)) bytes.append(block, count);
  EXPECT_FALSE(error) << name;
  return bytes;
}

TEST(GedcomReaderTest, EveryEncodingOfOneTreeReadsAsTheSameTree) {
  const std::vector<std::string> accented = {
      "I1: J\xC3\xBCrgen | M\xC3\xBCller; born 12 MAR 1950 (12.3.1950)",
      "I2: Zo\xC3\xAB | \xC3\x85ngstr\xC3\xB6m; born 29 FEB 1952 (29.2.1952); dead"};
  for (const char* name : {"utf8.ged", "utf8-bom-crlf.ged", "utf16le.ged", "utf16be.ged",
                           "ansel.ged", "ansi.ged", "ibmpc.ged", "gedcom7.ged", "ascii.ged"}) {
    SCOPED_TRACE(name);
    const Result result = Read(FileBytes(name));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.warnings, std::vector<std::string>());
    if (std::string(name) == "ascii.ged") {
      EXPECT_EQ(
          People(result.read.tree),
          (std::vector<std::string>{"I1: Jurgen | Muller; born 12 MAR 1950 (12.3.1950)",
                                    "I2: Zoe | Angstrom; born 29 FEB 1952 (29.2.1952); dead"}));
    } else {
      EXPECT_EQ(People(result.read.tree), accented);
    }
    EXPECT_EQ(Families(result.read.tree),
              std::vector<std::string>{"F1: I1 + I2; married 1 JUN 1975"});
  }
}

TEST(GedcomReaderTest, TheHeaderSaysTheVersionTheSetAndTheProgram) {
  const Result result = Read(FileBytes("ansel.ged"));
  EXPECT_EQ(result.read.header.version, "5.5");
  EXPECT_EQ(result.read.header.charset, "ANSEL");
  EXPECT_EQ(result.read.header.program, "QUILLMARK_TESTS");
}

TEST(GedcomReaderTest, ANameIsItsLineSplitAtTheSlashesOrItsPieces) {
  const struct {
    const char* lines;  // the lines of one INDI after "0 @I1@ INDI"
    const char* person;
  } cases[] = {
      {"1 NAME Anna Maria /M\xC3\xBCller/", "I1: Anna Maria | M\xC3\xBCller"},
      {"1 NAME John /Smith/ Jr.", "I1: John | Smith | Jr."},
      {"1 NAME /Nagy/ Ferenc", "I1: Ferenc | Nagy"},
      {"1 NAME John  Smith ", "I1: John Smith | "},
      {"1 NAME John /Smith", "I1: John | Smith"},
      {"1 NAME /Smith/", "I1:  | Smith"},
      {"1 NAME /Smith/\n2 GIVN Robert", "I1: Robert | Smith"},
      {"1 NAME Bob /Smith/\n2 GIVN Robert", "I1: Bob | Smith"},
      {"1 NAME", "I1:  |  (no name)"},
      {"1 SEX M", "I1:  |  (no name)"},
      {"1 NAME Anna /Weber/\n1 NAME Anne /Webber/", "I1: Anna | Weber"},
      {"1 NAME Dr. Johann /Weber/\n2 NPFX Dr.\n2 GIVN Johann Georg\n2 SURN Weber-Koch",
       "I1: Dr. Johann | Weber"},
      {"1 NAME Johann /Weber/\n2 SURN\n2 NSFX III", "I1: Johann | Weber"},
      {"1 NAME Johann\n2 NPFX Dr.\n2 SPFX von\n2 SURN Weber\n2 NSFX III",
       "I1: Johann | von Weber | III"},
      {"1 NAME\n2 GIVN Anna\n2 SURN Weber", "I1: Anna | Weber"},
      {"1 NAME Anna /M\xC3\xBC\n2 CONC ller/", "I1: Anna | M\xC3\xBCller"},
      {"1 NAME Anna@@Home /We@@ber/", "I1: Anna@Home | We@ber"},
      {"1 NAME An\x01na\t/Weber/", "I1: An na | Weber"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const Result result =
        Read(std::string("0 HEAD\n0 @I1@ INDI\n") + c.lines + "\n1 _UID 1234\n0 TRLR\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(People(result.read.tree), std::vector<std::string>{c.person});
  }
  // GEDCOM 7 doubles only an @ that begins the text.
  const Result seven =
      Read("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME @@Anna /We@@ber/\n0 TRLR\n");
  EXPECT_EQ(People(seven.read.tree), std::vector<std::string>{"I1: @Anna | We@@ber"});
}

TEST(GedcomReaderTest, TheFirstBirthAndDeathGiveTheDatesAndAnyDeathOrBurialTheDeath) {
  const struct {
    const char* lines;
    const char* person;
  } cases[] = {
      {"1 BIRT\n2 DATE 1 JAN 1900\n1 BIRT\n2 DATE 2 FEB 1901", "born 1 JAN 1900 (1.1.1900)"},
      {"1 BIRT\n2 PLAC Bonn\n1 BIRT\n2 DATE 2 FEB 1901", ""},
      {"1 BIRT\n2 SOUR @S1@\n3 DATE 1 JAN 1800\n2 DATE 3 MAR 1900", "born 3 MAR 1900 (3.3.1900)"},
      {"1 BIRT\n2 DATE ABT 1900", "born ABT 1900 (0.0.1900)"},
      {"1 CHR\n2 DATE 1 JAN 1900", ""},
      {"1 DEAT Y", "dead"},
      {"1 DEAT", "dead"},
      {"1 BURI\n2 PLAC Bonn", "dead"},
      {"1 CREM", "dead"},
      {"1 NO DEAT", ""},
      {"1 BURI\n2 DATE 9 SEP 1950\n1 DEAT\n2 DATE 5 SEP 1950\n1 DEAT\n2 DATE 6 SEP 1950",
       "dead; died 5 SEP 1950"},
      {"1 DEAT\n2 NOTE died young", "dead"},
      {"1 EVEN\n2 TYPE Death\n2 DATE 1950", "dead; died 1950"},
      {"1 EVEN\n2 DATE 2 MAR 1950\n2 TYPE died\n1 DEAT\n2 DATE 1951", "dead; died 1951"},
      {"1 EVEN\n2 DATE 2 MAR 1950\n2 TYPE Died\n1 EVEN\n2 TYPE Death\n2 DATE 1951",
       "dead; died 2 MAR 1950"},
      {"1 EVEN\n2 TYPE Death of a friend\n2 DATE 1950\n1 EVEN Y", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const Result result = Read(std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n") + c.lines +
                               "\n0 @S1@ SOUR\n0 TRLR\n");
    ASSERT_TRUE(result.ok);
    std::string expected = "I1: A | B";
    if (*c.person != '\0') expected += std::string("; ") + c.person;
    EXPECT_EQ(People(result.read.tree), std::vector<std::string>{expected});
  }
}

TEST(GedcomReaderTest, FamiliesNameTheirSpousesByXrefAndTheirEnd) {
  const Result result = Read(
      "0 HEAD\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1 JUN 1975\n1 DIV\n"  // before its
                                                                                  // people
      "0 @I1@ INDI\n1 NAME Karl /Weber/\n0 @I2@ INDI\n1 NAME Anna /Weber/\n"
      "0 @I3@ INDI\n1 NAME Eva /Roth/\n"
      "0 @F2@ FAM\n1 WIFE @I2@\n1 WIFE @I3@\n1 MARR\n2 DATE 2 JUL 2010\n"  // two women
      "0 @F3@ FAM\n1 WIFE @I3@\n1 ANUL Y\n"                                // no husband
      "0 @F4@ FAM\n1 HUSB @I9@\n1 WIFE @VOID@\n1 MARR Y\n"                 // nobody, and none
      "0 @F5@ FAM\n1 HUSB @I1@\n1 HUSB @I3@\n1 NO DIV\n1 MARR\n2 PLAC Bonn\n1 MARR\n2 DATE 1999\n"
      "0 TRLR\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(Families(result.read.tree),
            (std::vector<std::string>{"F1: I1 + I2; married 1 JUN 1975; divorced",
                                      "F2: I2 + I3; married 2 JUL 2010", "F3: ? + I3; divorced",
                                      "F4: ? + ?", "F5: I1 + I3"}));
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{
                "family.ged:22: a spouse of the family, @I9@, is no person of the file: unknown"}));
  EXPECT_EQ(result.read.tree.FindPerson("I3"), 2u);
  EXPECT_EQ(result.read.tree.FindPerson("I9"), std::nullopt);
}

TEST(GedcomReaderTest, PeopleKeepTheirSexAndFamiliesTheirChildren) {
  const Result result = Read(
      "0 HEAD\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I9@\n1 CHIL @I4@\n"
      "1 CHIL @I3@\n1 CHIL\n1 CHIL @VOID@\n"  // a child twice, a missing one, none, nobody
      "0 @F2@ FAM\n1 HUSB @I4@\n"             // no children
      "0 @I1@ INDI\n1 SEX M\n1 SEX F\n0 @I2@ INDI\n1 SEX f\n0 @I3@ INDI\n1 SEX X\n"
      "0 @I4@ INDI\n1 SEX U\n0 @I5@ INDI\n"
      "0 TRLR\n");
  ASSERT_TRUE(result.ok);
  const GedcomTree& tree = result.read.tree;
  std::string sexes;
  for (size_t i = 0; i < tree.peopleCount(); ++i)
    sexes += "UMF"[static_cast<int>(tree.personSex(i))];
  EXPECT_EQ(sexes, "MFUUU");
  const FamilyLinks links = tree.familyLinks(0);
  EXPECT_EQ(links.husband, 0);
  EXPECT_EQ(links.wife, 1);
  EXPECT_EQ(std::vector<int32_t>(links.children.begin(), links.children.end()),
            (std::vector<int32_t>{2, 3}));
  EXPECT_TRUE(tree.familyLinks(1).children.empty());
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{
                "family.ged:2: a child of the family, @I9@, is no person of the file: left out"}));
}

TEST(GedcomReaderTest, AChildNamedOnlyByItsFamcIsAChildOfTheFamily) {
  const Result result = Read(
      "0 HEAD\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
      "0 @I1@ INDI\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 FAMC @F1@\n"                               // on both sides: once
      "0 @I3@ INDI\n1 FAMC @F1@\n2 PEDI adopted\n1 FAMC @F1@\n"  // its FAMC alone, twice
      "0 @I4@ INDI\n1 FAMC @F2@\n1 FAMC @F9@\n"                  // a family the file lacks
      "0 @F2@ FAM\n1 WIFE @I1@\n"
      "0 TRLR\n");
  ASSERT_TRUE(result.ok);
  const GedcomTree& tree = result.read.tree;
  auto children = [&tree](size_t family) {
    const std::span<const int32_t> links = tree.familyLinks(family).children;
    return std::vector<int32_t>(links.begin(), links.end());
  };
  EXPECT_EQ(children(0), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(children(1), (std::vector<int32_t>{3}));
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{"family.ged:13: a family the person is a child of, @F9@, is "
                                      "no family of the file: left out"}));
}

TEST(GedcomReaderTest, OtherRecordsAndCustomTagsStreamPast) {
  const Result result = Read(
      "0 HEAD\n1 SOUR Some Program\n2 NAME Some Program\n0 @U1@ SUBM\n1 NAME Ann Submitter\n"
      "0 @S1@ SOUR\n1 TITL Church book\n1 NAME not a person\n0 @N1@ NOTE A long note\n1 CONT more\n"
      "0 @X1@ _PLACE\n1 NAME Bonn\n0 @I1@ INDI\n1 _MILT\n2 DATE 1 JAN 1940\n1 NAME Karl /Weber/\n"
      "1 _BIRT\n2 DATE 1 JAN 1800\n0 @R1@ REPO\n1 NAME Archive\n0 TRLR\n"
      "0 @I2@ INDI\n1 NAME After /Trailer/\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(People(result.read.tree), std::vector<std::string>{"I1: Karl | Weber"});
  EXPECT_EQ(result.warnings,
            std::vector<std::string>{"family.ged:22: lines after the TRLR line, which ends the "
                                     "file, are not read"});
}

// Each shape a reader can act on, with its line: a date read though the standard writes it
// otherwise, or not read and why; what is said once for the file however often it comes.
TEST(GedcomReaderTest, EachFaultIsToldWithItsLineAndSomeOnce) {
  const struct {
    std::string lines;  // of a file after its header
    std::vector<std::string> warnings;
  } cases[] = {
      {"0 @I1@ INDI\n1 BIRT\n2 DATE 10 JAN\n",
       {"family.ged:4: the date \"10 JAN\" has no year, as a GEDCOM date has: its entry counts "
        "no years"}},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE 29 December 1812\n1 DEAT\n2 DATE December 1850\n",
       {"family.ged:4: the date \"29 December 1812\" writes its month as GEDCOM does not (DEC): "
        "read all the same"}},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE @#DUNKNOWN@ 1950\n",
       {"family.ged:4: the date \"@#DUNKNOWN@ 1950\" is of a calendar that is not converted: it "
        "makes no entry"}},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE @#DJULIAN@ 11 FEB 1740/39\n",
       {"family.ged:4: the date \"@#DJULIAN@ 11 FEB 1740/39\" has a slash that is no "
        "double-dated year (only a Gregorian date of GEDCOM 5 has one, as 1740/41): it makes no "
        "entry"}},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE @#DFRENCH R@ 1 VEND 9999\n",
       {"family.ged:4: the date \"@#DFRENCH R@ 1 VEND 9999\" falls after 9999, the last year of "
        "a calendar: it makes no entry"}},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE (at Easter)\n0 @I2@ INDI\n1 BIRT\n2 DATE (young)\n",
       {"family.ged:4: the date \"(at Easter)\" is words, no date: it makes no entry"}},
      {"0 @F1@ FAM\n0 @F2@ FAM\n0 @F1@ FAM\n",
       {"family.ged:4: a second family @F1@; both are read"}},
      {"0 @I1@ INDI\n1 birt\n2 date 1 JAN 1900\n1 deat\n",
       {"family.ged:3: the tag \"birt\" is in small letters, as GEDCOM writes no tag: lines of "
        "such tags are not read"}},
      {"0 @F1@ FAM\n1 HUSB I1\n1 WIFE I2\n",
       {"family.ged:3: the pointer \"I1\" of HUSB is not written as @XREF@: such pointers are "
        "not followed"}},
      {"0 TRLR\n0 @I1@ INDI\n0 TRLR\n",
       {"family.ged:3: lines after the TRLR line, which ends the file, are not read"}},
      {"0 @I\x1B]52;c;aGk=\x07@ INDI\n1 NAME A\x1B[2J /B/\n1 BIRT\n2 DATE 1 JAN 19\x1B[2J\n"
       "0 @I\x1B]52;c;aGk=\x07@ INDI\n",
       {"family.ged:5: the date \"1 JAN 19 [2J\" is no GEDCOM date: it makes no entry",
        "family.ged:6: a second person @I\\x1b]52;c;aGk=\\x07@; families name the first"}},
      {"1 CHAR ASCII\n0 @I1@ INDI\n1 NAME J\xFCrgen /A/\n0 @I2@ INDI\n1 NAME J\xFCrgen /B/\n",
       {"family.ged:4: the file says its character set is ASCII but holds bytes beyond ASCII; its "
        "texts are read as Windows-1252"}},
      {"1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ole /Hans\xFC"
       "en/\n0 @I2@ INDI\n1 NAME A\xFD /B/\n",
       {"family.ged:6: characters that are not ANSEL are shown as \"\xEF\xBF\xBD\""}},
      {"0 @I1@ INDI\n1 BIRT\n2 DATE 1 JAN 1900 " + std::string(200, 'x') + "\n",
       {"family.ged:4: the date \"1 JAN 1900 " + std::string(49, 'x') +
        "...\" (211 bytes) is no GEDCOM date: it makes no entry"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const Result result = Read("0 HEAD\n" + c.lines + "0 TRLR\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.warnings, c.warnings);
  }
  // UTF-16 with a lone surrogate in two names: said once.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("0 HEAD\n0 @I1@ INDI\n1 NAME A* /B/\n0 @I2@ INDI\n1 NAME A* "
                                  "/C/\n0 TRLR\n")) {
    utf16 += c == '*' ? std::string("\x00\xD8", 2) : std::string(1, c) + '\0';
  }
  EXPECT_EQ(Read(utf16).warnings,
            std::vector<std::string>{"family.ged:3: UTF-16 that is no character (a lone "
                                     "surrogate) is shown as \"\xEF\xBF\xBD\""});
}

TEST(GedcomReaderTest, FaultsAreWarningsWithTheirLinesAndTheRestIsRead) {
  std::string bytes = "0 HEAD\n0 @I1@ INDI\n1 NAME Karl /Weber/\n1 BIRT\n2 DATE 31 FEB 1900\n";
  for (int i = 0; i < 7; ++i) bytes += "garbage\n";
  bytes += "0 @I1@ INDI\n1 NAME Second /One/\n0 @I2@ INDI\n1 NAME Anna /Weber/\n";  // no TRLR
  const Result result = Read(bytes);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(People(result.read.tree),
            (std::vector<std::string>{"I1: Karl | Weber; born 31 FEB 1900 (0.0.0)",
                                      "I1: Second | One", "I2: Anna | Weber"}));
  EXPECT_EQ(result.warningCount, 10);
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{
                "family.ged:6: line skipped: it does not begin with a level number",
                "family.ged:7: line skipped: it does not begin with a level number",
                "family.ged:8: line skipped: it does not begin with a level number",
                "family.ged:9: line skipped: it does not begin with a level number",
                "family.ged:10: line skipped: it does not begin with a level number",
                "family.ged: 5 more warnings"}));
  // The date, the second @I1@ and the missing end are among the five more; alone, each is said.
  // They are told in the order of their lines, though the date is judged at its record's end.
  const Result alone =
      Read("0 HEAD\n0 @I1@ INDI\n1 BIRT\n2 DATE 31 FEB 1900\n(garbage\n0 @I1@ INDI\n");
  EXPECT_EQ(alone.warnings,
            (std::vector<std::string>{
                "family.ged:4: the date \"31 FEB 1900\" is no GEDCOM date: it makes no entry",
                "family.ged:5: line skipped: it does not begin with a level number",
                "family.ged:6: the file ends without its TRLR line: it may be cut short",
                "family.ged:6: a second person @I1@; families name the first"}));
}

TEST(GedcomReaderTest, WrongCharacterSetsAreReadByTheirTextAndSaidOnce) {
  const Result result = Read(
      "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /M\xC3\xBCller/\n"
      "0 @I2@ INDI\n1 NAME Zo\xC3\xAB /Weber/\n0 TRLR\n");
  EXPECT_EQ(People(result.read.tree), (std::vector<std::string>{"I1: J\xC3\xBCrgen | M\xC3\xBCller",
                                                                "I2: Zo\xC3\xAB | Weber"}));
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{"family.ged:4: the file says its character set is ANSEL but "
                                      "holds UTF-8; its texts are read as UTF-8"}));
}

TEST(GedcomReaderTest, BytesThatAreNoGedcomFileOrCannotBeReadFail) {
  for (const char* bytes : {"", "%PDF-1.7\n", "INDIV2.DAT", "1 NAME A /B/\n"}) {
    SCOPED_TRACE(bytes);
    const Result result = Read(bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "not a GEDCOM file");
  }
  for (const char* bytes : {"0 @I1@ INDI\n1 NAME A /B/\n", "\n\n0 TRLR\n"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(Read(bytes).error,
              "not a GEDCOM file as it stands: it begins with a record where a GEDCOM file begins "
              "with its header, \"0 HEAD\" (a file cut short at its start, or records copied "
              "without their header)");
  }
  EXPECT_EQ(Read(std::string("PK\x03\x04\x14\0\0\0", 8)).error,
            "not a GEDCOM file but a ZIP archive (unzip it: a GEDCOM 7 .gdz file holds its tree as "
            "gedcom.ged)");
  struct Failing : ByteSource {
    size_t Read(char* buffer, size_t size, std::error_code& error) override {
      if (given_) {
        error = std::make_error_code(std::errc::io_error);
        return 0;
      }
      given_ = true;
      const std::string_view start = "0 HEAD\n0 @I1@ INDI\n";
      const size_t count = std::min(size, start.size());
      std::copy_n(start.data(), count, buffer);
      return count;
    }
    bool given_ = false;
  } failing;
  GedcomWarnings warnings("family.ged");
  GedcomRead read;
  std::string error;
  EXPECT_FALSE(ReadGedcom(failing, warnings, read, error));
  EXPECT_EQ(error, std::make_error_code(std::errc::io_error).message());
  EXPECT_FALSE(ReadGedcomFile("/nonexistent/family.ged", warnings, read, error));
  EXPECT_EQ(error, std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// Everything a read of path gives, written out: the same text for a read in parts as for one
// pass is the same read.
std::string ReadFileWith(const std::string& path, const GedcomReadOptions& options) {
  GedcomWarnings warnings("family.ged");
  GedcomRead read;
  std::string error;
  const bool ok = ReadGedcomFile(path, warnings, read, error, options);
  std::string text = (ok ? "read" : "failed: " + error) + "\n" + read.header.version + "|" +
                     read.header.charset + "|" + read.header.program + "\n" +
                     DumpTree(read.tree, true);
  for (const std::string& line : warnings.Summary()) text += line + "\n";
  return text + std::to_string(warnings.count()) + " warnings\n";
}

// A tree with a fault of every kind the reader warns of, spread over its records, so that any
// cut into parts falls beside some of them.
std::string FaultyTree(std::string_view endOfLine) {
  std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 SOUR Sample\n";
  for (int i = 1; i <= 40; ++i) {
    const std::string n = std::to_string(i);
    // Some names not in UTF-8, which is said once.
    text += "0 @I" + n + "@ INDI\n1 NAME " + (i % 13 == 1 ? "J\xFCrgen" : "Anna") + n +
            " /M\xC3\xBCller/\n";
    if (i % 5 == 0) text += "1 NAME Second /Name/\n";
    if (i % 3 != 0) text += i % 2 == 0 ? "1 SEX F\n" : "1 SEX M\n";
    if (i % 4 == 1) text += "1 FAMC @F" + std::to_string(i / 2 + 1) + "@\n";
    text += "1 BIRT\n2 DATE " + std::to_string(i % 28 + 1) + " MAR 18" + n + "\n";
    if (i % 7 == 0) text += "2 DATE 1 JAN 1700\n";
    if (i % 6 == 0) text += "1 DEAT Y\n";
    if (i % 9 == 0) text += "1 NOTE a note\n2 CONC  continued\n2 CONT and more\n";
    if (i % 8 == 0) text += "no level at all\n3 LEVEL too deep\n";
    if (i % 11 == 0) text += "1 BIRT\n2 DATE sometime\n";
    if (i % 10 == 0) text += "\n\n   \n";
    text += "0 @F" + n + "@ FAM\n1 HUSB @I" + n + "@\n1 WIFE @I" + std::to_string(i * 3) + "@\n";
    text += "1 MARR\n2 DATE ABT " + std::to_string(i % 12 + 1) + " JUN 19" + n + "\n";
    if (i % 4 == 0) text += "1 DIV\n";
    // Children of later families and earlier ones, and one the file lacks.
    for (const int child : {i + 1, i * 2, 55}) {
      if (child % 3 == i % 3) text += "1 CHIL @I" + std::to_string(child) + "@\n";
    }
    if (i == 17) text += "0 @I3@ INDI\n1 NAME Twice /Same/\n";
    if (i == 23) text += "0 @X1 INDI\n1 NAME Bad /Xref/\n";
    if (i == 29) text += "0 @S1@ SOUR\n1 TITL A source\n";
  }
  text += "0 TRLR\n";
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += endOfLine;
    } else {
      out += c;
    }
  }
  return out;
}

TEST(GedcomReaderTest, AFileReadInPartsGivesWhatOnePassGives) {
  // A directory of its own: other checkouts run this test at the same time.
  std::string directory = ::testing::TempDir() + "/partsXXXXXX";
  ASSERT_NE(::mkdtemp(directory.data()), nullptr);
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const char* name : {"ansel.ged", "ansi.ged", "ascii.ged", "gedcom7.ged", "ibmpc.ged",
                           "utf16be.ged", "utf16le.ged", "utf8-bom-crlf.ged", "utf8.ged"}) {
    cases.push_back({name, FileBytes(name)});
  }
  for (const char* endOfLine : {"\n", "\r\n", "\r"}) {
    cases.push_back({"faults, ends " + std::to_string(std::string_view(endOfLine).size()),
                     FaultyTree(endOfLine)});
  }
  const std::string faulty = FaultyTree("\n");
  const size_t middle = faulty.find("0 @I20@");
  cases.push_back({"cut short", faulty.substr(0, faulty.size() - 7)});
  cases.push_back(
      {"trailer in the middle", faulty.substr(0, middle) + "0 TRLR\n" + faulty.substr(middle)});
  cases.push_back({"a second header",
                   faulty.substr(0, middle) + "0 HEAD\n1 CHAR ANSEL\n" + faulty.substr(middle)});
  // More headers late in the file set the header's texts, each only what it gives, and change
  // nothing of how the texts are read.
  const size_t late = faulty.find("0 @I33@");
  cases.push_back({"two more headers", faulty.substr(0, middle) +
                                           "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 7.0\n" +
                                           faulty.substr(middle, late - middle) +
                                           "0 HEAD\n1 CHAR ANSEL\n" + faulty.substr(late)});
  cases.push_back(
      {"unknown set", "0 HEAD\n1 CHAR KLINGON\n" + faulty.substr(faulty.find("0 @I1@"))});
  std::string noisy = "0 HEAD\n1 CHAR UTF-8\n";  // what is said once comes after many warnings
  for (int i = 1; i <= 6; ++i) {
    noisy += "0 @I" + std::to_string(i) + "@ INDI\n" + std::string(10 * 9, 'x') + "\n";
    for (int j = 0; j < 10; ++j) noisy += "no level\n";
    noisy += "1 NAME J\xFCrgen /Weiss/\n";
  }
  cases.push_back({"said once after many warnings", noisy + "0 TRLR\n"});
  cases.push_back({"header only", "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n"});
  cases.push_back({"no GEDCOM", "0 @I1@ INDI\n" + faulty});
  cases.push_back({"trailer first", "0 HEAD\n0 TRLR\n" + faulty});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string path = directory + "/parts.ged";
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file << test.bytes;
    }
    const std::string onePass = ReadFileWith(path, {.threads = 1});
    for (const uint64_t partBytes : {1, 5, 40, 300, 4096}) {
      SCOPED_TRACE(partBytes);
      EXPECT_EQ(ReadFileWith(path, {.threads = 4, .partsFrom = 0, .partBytes = partBytes}),
                onePass);
    }
    std::remove(path.c_str());
  }
  ::rmdir(directory.c_str());
}

// The file at path, opened, then changed before it is read: cut to size, or grown by size.
std::string ReadChangedFile(const std::string& path, const std::string& bytes, bool shrink,
                            size_t size, const GedcomReadOptions& options) {
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
  }
  FileByteSource source(path);
  if (shrink) {
    EXPECT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
  } else {
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(size, '\n');
  }
  GedcomWarnings warnings("family.ged");
  GedcomRead read;
  std::string error;
  if (ReadGedcomFile(source, warnings, read, error, options)) return "read";
  return error;
}

// A directory of its own: other checkouts run these tests at the same time.
std::string OwnDirectory() {
  std::string directory = ::testing::TempDir() + "/readerXXXXXX";
  EXPECT_NE(::mkdtemp(directory.data()), nullptr);
  return directory;
}

TEST(GedcomReaderTest, AFileThatChangesWhileItIsReadFails) {
  const std::string directory = OwnDirectory();
  const std::string path = directory + "/changing.ged";
  const std::string tree = FaultyTree("\n");
  // In one pass, in parts (where the cuts are looked for, and where the parts are read), cut
  // short anywhere or grown.
  for (const GedcomReadOptions& options :
       {GedcomReadOptions{.threads = 1},
        GedcomReadOptions{.threads = 4, .partsFrom = 0, .partBytes = 300}}) {
    for (const size_t cut : {size_t{300}, tree.size() / 2, tree.size() - 1}) {
      SCOPED_TRACE(std::to_string(options.threads) + " threads, cut to " + std::to_string(cut));
      EXPECT_EQ(ReadChangedFile(path, tree, true, cut, options),
                "the file changed while it was read");
    }
    EXPECT_EQ(ReadChangedFile(path, tree, false, 100, options),
              "the file changed while it was read");
    EXPECT_EQ(ReadChangedFile(path, tree, false, 0, options), "read");
  }
  std::remove(path.c_str());
  ::rmdir(directory.c_str());
}

TEST(GedcomReaderTest, BytesThatAreNoGedcomFileAreRefusedFromTheirStart) {
  // A sparse file of a terabyte of zero bytes: refused at once, not after it was scanned.
  const std::string directory = OwnDirectory();
  const std::string path = directory + "/sparse.ged";
  const int descriptor = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(descriptor, 0);
  const bool sparse = ftruncate(descriptor, off_t{1} << 40) == 0;
  close(descriptor);
  if (!sparse) {
    std::remove(path.c_str());
    ::rmdir(directory.c_str());
    GTEST_SKIP() << "no sparse file of a terabyte here";
  }
  GedcomWarnings warnings("sparse.ged");
  GedcomRead read;
  std::string error;
  EXPECT_FALSE(ReadGedcomFile(path, warnings, read, error, {.threads = 4}));
  EXPECT_EQ(error, "not a GEDCOM file");
  std::remove(path.c_str());
  ::rmdir(directory.c_str());
}

TEST(GedcomReaderTest, LongNamesAndDatesAreCutBeforeTheyAreDecoded) {
  // ANSEL combining marks (E8: a diaeresis) by the hundred thousand, a UTF-8 name of 3-byte
  // letters, a date continued past any date.
  const std::string marks(100000, '\xE8');
  const std::string letters = [] {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "\xE6\x97\xA5";
    return text;
  }();
  const Result ansel = Read("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME A" + marks +
                            "e /Doe/\n1 BIRT\n2 DATE 1 JAN 1900\n" + "3 CONC " +
                            std::string(5000, ' ') + "\n0 TRLR\n");
  ASSERT_TRUE(ansel.ok);
  const GedcomPerson cut = ansel.read.tree.person(0);
  EXPECT_LE(cut.givenNames.size(), 3 * kLongestKeptText);
  EXPECT_TRUE(cut.birth.empty());
  ASSERT_EQ(ansel.warnings.size(), 2u);
  EXPECT_EQ(ansel.warnings[0],
            "family.ged:4: name cut to its first 4096 bytes: it is longer than any real name");
  EXPECT_EQ(ansel.warnings[1],
            "family.ged:6: a date of more than 4096 bytes is no GEDCOM date: it makes no entry");

  const Result utf8 = Read("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + letters + "\n0 TRLR\n");
  ASSERT_TRUE(utf8.ok);
  // Cut where a letter begins: whole letters, none replaced.
  const std::string_view given = utf8.read.tree.person(0).givenNames;
  EXPECT_EQ(given, letters.substr(0, kLongestKeptText / 3 * 3));
  EXPECT_EQ(utf8.warningCount, 1);
}

// Xrefs made to fall on one slot of a table of 8,192 under an unkeyed hash (FNV-1a, its two
// halves folded), as a file aimed at the index would be.
std::vector<std::string> CollidingXrefs(size_t count) {
  std::vector<std::string> xrefs;
  for (uint64_t n = 0; xrefs.size() < count; ++n) {
    const std::string xref = "I" + std::to_string(n);
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : xref) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    if (((hash ^ (hash >> 32)) & 8191) == 0) xrefs.push_back(xref);
  }
  return xrefs;
}

TEST(GedcomReaderTest, XrefsMadeToCollideSpreadOverTheIndex) {
  const std::vector<std::string> xrefs = CollidingXrefs(2000);
  std::set<uint32_t> slots;
  for (const std::string& xref : xrefs) slots.insert(XrefHash(xref) & 8191);
  // Keyed, the 2,000 fall on about 1,800 slots of 8,192; unkeyed, on one.
  EXPECT_GT(slots.size(), 1500u);
  std::string file = "0 HEAD\n";
  for (const std::string& xref : xrefs) file += "0 @" + xref + "@ INDI\n1 NAME A /" + xref + "/\n";
  file += "0 @F1@ FAM\n1 HUSB @" + xrefs.back() + "@\n1 WIFE @" + xrefs.front() + "@\n0 TRLR\n";
  const Result result = Read(file);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.warningCount, 0);
  const GedcomFamily family = result.read.tree.family(0);
  EXPECT_EQ(family.husband, xrefs.size() - 1);
  EXPECT_EQ(family.wife, 0u);
}

}  // namespace
}  // namespace qm::gedcom
