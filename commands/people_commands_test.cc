// Whom the commands keep and how they say who each one is: --home, the family filters and
// --surname over a GEDCOM file, --surname over a PAF database, and what each refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/export_fixture.h"
#include "tests/support/test_files.h"

namespace qm::testing {
namespace {

// Anna (I5) between her grandparents, parents, brother, husband and his family, a daughter
// with a husband of her own; Zoe unrelated, and a second Anna Weber long ago.
constexpr const char* kFamily =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 3 JAN 1925\n"
    "0 @I2@ INDI\n1 NAME Erna /Müller/\n1 SEX F\n1 BIRT\n2 DATE 4 JAN 1928\n"
    "0 @I3@ INDI\n1 NAME Karl /Weber/\n1 SEX M\n1 BIRT\n2 DATE 5 JAN 1950\n"
    "0 @I4@ INDI\n1 NAME Eva /Weber/\n1 SEX F\n1 BIRT\n2 DATE 6 JAN 1952\n"
    "0 @I5@ INDI\n1 NAME Anna /Weber/\n1 SEX F\n1 BIRT\n2 DATE 7 JAN 1977\n"
    "0 @I6@ INDI\n1 NAME Otto /Weber/\n1 SEX M\n1 BIRT\n2 DATE 8 JAN 1980\n"
    "0 @I7@ INDI\n1 NAME Ben /Roth/\n1 SEX M\n1 BIRT\n2 DATE 9 JAN 1975\n"
    "0 @I8@ INDI\n1 NAME Sven /Roth/\n1 SEX M\n1 BIRT\n2 DATE 10 JAN 1979\n"
    "0 @I9@ INDI\n1 NAME Gustav /Roth/\n1 SEX M\n1 BIRT\n2 DATE 11 JAN 1948\n"
    "0 @I10@ INDI\n1 NAME Mia /Roth/\n1 SEX F\n1 BIRT\n2 DATE 12 JAN 2005\n"
    "0 @I11@ INDI\n1 NAME Jan /Berg/\n1 SEX M\n1 BIRT\n2 DATE 13 JAN 2003\n"
    "0 @I12@ INDI\n1 NAME Zoe /Fremd/\n1 BIRT\n2 DATE 14 JAN 1960\n"
    "0 @I13@ INDI\n1 NAME Anna /WEBER/\n1 SEX F\n1 BIRT\n2 DATE 15 JAN 1890\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 20 JAN 1948\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 CHIL @I5@\n1 CHIL @I6@\n1 MARR\n2 DATE 21 JAN 1975\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I5@\n1 CHIL @I10@\n1 MARR\n2 DATE 22 JAN 2004\n"
    "0 @F4@ FAM\n1 HUSB @I9@\n1 CHIL @I7@\n1 CHIL @I8@\n"
    "0 @F5@ FAM\n1 HUSB @I11@\n1 WIFE @I10@\n1 MARR\n2 DATE 23 JAN 2025\n"
    "0 TRLR\n";

class PeopleCommandsTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    gedcom_ = (root_ / "family.ged").string();
    WriteTestFile(gedcom_, kFamily);
  }

  CommandResult Upcoming(std::vector<std::string> options, const std::string& database = "") {
    std::vector<std::string> arguments = {"upcoming", "--from", "2027-01-01", "--days", "31"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(database.empty() ? gedcom_ : database);
    return RunCommandInThisProcess(AllBirthdaysUnlessListed(arguments));
  }

  // The first names of the people (or couples' first spouses) that upcoming lists.
  std::string Kept(std::vector<std::string> options) {
    options.insert(options.end(), {"--list", "birthdays", "--list", "anniversaries"});
    const CommandResult result = Upcoming(options);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string names;
    for (const std::string& line : Lines(result.out)) {
      const size_t name = line.find("2027  ") + 6;
      if (!names.empty()) names += ' ';
      names += line.substr(name, line.find(' ', name) - name);
      if (line.find("wedding") != std::string::npos) names += '&';
    }
    return names;
  }

  std::string gedcom_;
};

TEST_F(PeopleCommandsTest, EachEntrySaysWhoItIsToTheHomePerson) {
  const CommandResult result =
      Upcoming({"--home", "I5", "--list", "birthdays", "--list", "anniversaries", "--days", "8"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Sun  3 Jan 2027  Hans MÜLLER turns 102 (grandfather)\n"
            "Mon  4 Jan 2027  Erna MÜLLER turns 99 (grandmother)\n"
            "Tue  5 Jan 2027  Karl WEBER turns 77 (father)\n"
            "Wed  6 Jan 2027  Eva WEBER turns 75 (mother)\n"
            "Thu  7 Jan 2027  Anna WEBER turns 50 (you)\n"
            "Fri  8 Jan 2027  Otto WEBER turns 47 (brother)\n");
  // By name, letter case and accents ignored; without the words.
  EXPECT_EQ(Upcoming({"--home", "ERNA muller", "--days", "1", "--from", "2027-01-10"}).out,
            "Sun 10 Jan 2027  Sven ROTH turns 48 (relative, 5 steps)\n");
  EXPECT_EQ(
      Upcoming({"--home", "@I5@", "--no-relations", "--days", "1", "--from", "2027-01-07"}).out,
      "Thu  7 Jan 2027  Anna WEBER turns 50\n");
}

TEST_F(PeopleCommandsTest, TheFiltersKeepTheirPeopleAndAWeddingOfEither) {
  const struct {
    std::vector<std::string> options;
    const char* kept;
  } cases[] = {
      {{}, "Hans Erna Karl Eva Anna Otto Ben Sven Gustav Mia Jan Zoe Anna Hans& Karl& Ben& Jan&"},
      {{"--home", "I5", "--relatives", "0"}, "Anna Ben Ben&"},
      {{"--home", "I5", "--relatives", "1"}, "Karl Eva Anna Ben Mia Jan Karl& Ben& Jan&"},
      {{"--home", "I5", "--relatives", "2"},
       "Hans Erna Karl Eva Anna Otto Ben Mia Jan Hans& Karl& Ben& Jan&"},
      {{"--home", "I5", "--descendants"}, "Anna Ben Mia Jan Ben& Jan&"},
      {{"--home", "I5", "--ancestors"}, "Hans Erna Karl Eva Anna Hans& Karl& Ben&"},
      {{"--home", "I4", "--ancestors", "--descendants"},
       "Hans Erna Karl Eva Anna Otto Ben Mia Jan Hans& Karl& Ben& Jan&"},
      {{"--surname", "roth"}, "Ben Sven Gustav Mia Ben& Jan&"},
      {{"--surname", "Müller", "--surname", "berg"}, "Hans Erna Jan Hans& Jan&"},
      {{"--home", "I5", "--relatives", "1", "--surname", "WEBER"}, "Karl Eva Anna Karl& Ben&"},
  };
  for (const auto& test : cases) {
    std::string trace;
    for (const std::string& option : test.options) trace += option + " ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(Kept(test.options), test.kept);
  }
}

TEST_F(PeopleCommandsTest, CsvHasARelationColumnAndTheCalendarADescription) {
  const CommandResult csv = RunCommandInThisProcess(
      AllBirthdaysUnlessListed({"export", "--format", "csv", "--from", "2027-01-01", "--home", "I5",
                                "--surname", "Roth", gedcom_}));
  EXPECT_EQ(csv.out,
            "list,month,day,year,date,RIN,name,age,relation\r\n"
            "birthdays,1,9,1975,9 Jan 1975,I7,Ben ROTH,52,husband\r\n"
            "birthdays,1,10,1979,10 Jan 1979,I8,Sven ROTH,48,husband's brother\r\n"
            "birthdays,1,11,1948,11 Jan 1948,I9,Gustav ROTH,79,father-in-law\r\n"
            "birthdays,1,12,2005,12 Jan 2005,I10,Mia ROTH,22,daughter\r\n");
  const CommandResult ics = RunCommandInThisProcess(
      {"export", "--home", "I5", "--list", "anniversaries", "--surname", "Müller", gedcom_});
  EXPECT_NE(ics.out.find("SUMMARY:Wedding anniversary: Hans MÜLLER and Erna MÜLLER\r\n"),
            std::string::npos);
  EXPECT_NE(
      ics.out.find("DESCRIPTION:Your grandparents\\nMarried 20 January 1948\\; record F1\r\n"),
      std::string::npos);
  const CommandResult plain = RunCommandInThisProcess(AllBirthdaysUnlessListed(
      {"export", "--format", "csv", "--home", "I5", "--no-relations", gedcom_}));
  EXPECT_EQ(Lines(plain.out).front(), "list,month,day,year,date,RIN,name,age\r");
}

TEST_F(PeopleCommandsTest, WhatIsRefused) {
  // A filter that keeps no one leaves the old file as it was.
  const std::string output = (root_ / "old.ics").string();
  WriteTestFile(output, "the old calendar");
  const CommandResult none =
      RunCommandInThisProcess({"export", "--surname", "Nobody", "--output", output, gedcom_});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quillmark: " + gedcom_ +
                          ": the filters keep no one in the lists; nothing is written\n");
  EXPECT_EQ(ReadTestFile(output), "the old calendar");

  const CommandResult twice = Upcoming({"--home", "Anna Weber"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(Lines(twice.err)[0],
            "quillmark: --home: 'Anna Weber' names 2 people; give the xref of one:");
  EXPECT_EQ(Lines(twice.err)[1], "  @I5@  Anna WEBER  born 1977");
  EXPECT_EQ(Lines(twice.err)[2], "  @I13@  Anna WEBER  born 1890");
  EXPECT_EQ(Upcoming({"--home", "I99"}).status, 2);
  EXPECT_EQ(Upcoming({"--relatives", "2"}).status, 2);

  // A PAF database: no family links, but surnames.
  const CommandResult paf = Upcoming({"--home", "1"}, database_.string());
  EXPECT_EQ(paf.status, 2);
  EXPECT_NE(paf.err.find("the PAF 2.x records that Quillmark reads hold no family links"),
            std::string::npos);
  // The PAF lines of a Weber, either spouse of a couple, out of all.
  const std::vector<std::string> everyone = {"--days",    "366",    "--list",
                                             "birthdays", "--list", "anniversaries"};
  std::vector<std::string> webers = everyone;
  webers.insert(webers.end(), {"--surname", "weber"});
  std::string expected;
  for (const std::string& line : Lines(Upcoming(everyone, database_.string()).out)) {
    if (line.find("WEBER") != std::string::npos) expected += line + "\n";
  }
  EXPECT_NE(expected.find("Paul OLD and Maria WEBER"), std::string::npos);
  EXPECT_EQ(Upcoming(webers, database_.string()).out, expected);
}

}  // namespace
}  // namespace qm::testing
