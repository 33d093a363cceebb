// quillmark upcoming: the window of days across the year's end and over 29 February, the
// wording of each line, and nothing at all for an empty window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/export_fixture.h"

namespace qm::testing {
namespace {

class UpcomingTest : public ExportTest {
 protected:
  CommandResult Upcoming(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"upcoming"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(database_.string());
    return RunCommandInThisProcess(AllBirthdaysUnlessListed(arguments));
  }
};

// Without --list, export and upcoming read what the wall calendar reads: the birthdays of the
// living and the current marriages. --living-limit sets how old the living may be, and with it
// the ages counted.
TEST_F(UpcomingTest, TheDefaultListsAreTheLivingAndTheCurrentMarriages) {
  const std::string database = database_.string();
  const CommandResult upcoming =
      RunCommandInThisProcess({"upcoming", "--from", "2026-12-22", database});
  EXPECT_EQ(upcoming.out,
            "Fri 25 Dec 2026  Anna MÜLLER turns 76\n"
            "Wed 30 Dec 2026  Paul OLD and Maria WEBER married 1990, until 2000\n"
            "Sat  2 Jan 2027  Karl and Anna MÜLLER: 50th wedding anniversary\n"
            "Sun  3 Jan 2027  Zoë ÄBEL turns 26\n");
  EXPECT_EQ(
      RunCommandInThisProcess({"export", "--format", "csv", "--from", "2026-12-22", database}).out,
      Export({"--format", "csv", "--list", "living-birthdays", "--list", "current-anniversaries"})
          .out);
  EXPECT_EQ(
      Upcoming({"--from", "2026-12-22", "--list", "living-birthdays", "--living-limit", "76"}).out,
      "Fri 25 Dec 2026  Anna MÜLLER turns 76\n"
      "Sun  3 Jan 2027  Zoë ÄBEL turns 26\n");
  EXPECT_EQ(
      Upcoming({"--from", "2026-12-22", "--list", "living-birthdays", "--living-limit", "75"}).out,
      "Sun  3 Jan 2027  Zoë ÄBEL turns 26\n");
  EXPECT_EQ(Upcoming({"--from", "2026-12-22", "--living-limit", "75"}).out,
            "Fri 25 Dec 2026  Anna MÜLLER born 1950, 76 years ago\n"
            "Fri  1 Jan 2027  * Emma WEBER born 1927, 100 years ago\n"
            "Sun  3 Jan 2027  Zoë ÄBEL turns 26\n");
  for (const char* command : {"export", "upcoming", "calendar"}) {
    const CommandResult bad = RunCommandInThisProcess({command, "--living-limit", "0", database});
    EXPECT_EQ(bad.status, 2) << command;
    EXPECT_NE(bad.err.find("--living-limit: '0' is not a number from 1 to 150"), std::string::npos)
        << bad.err;
  }
}

TEST_F(UpcomingTest, TheWindowRunsAcrossTheYearsEnd) {
  const CommandResult result = Upcoming({"--from", "2026-12-22"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "Fri 25 Dec 2026  Anna MÜLLER turns 76\n"
            "Fri  1 Jan 2027  * Emma WEBER born 1927, 100 years ago\n"  // she died in 2010
            "Sun  3 Jan 2027  Zoë ÄBEL turns 26\n");
}

TEST_F(UpcomingTest, EachListHasItsOwnWords) {
  EXPECT_EQ(Upcoming({"--from", "2026-12-22", "--list", "anniversaries"}).out,
            "Wed 30 Dec 2026  Paul OLD and Maria WEBER married 1990, until 2000\n"
            "Sat  2 Jan 2027  Karl and Anna MÜLLER: 50th wedding anniversary\n");
  EXPECT_EQ(Upcoming({"--from", "2026-12-22", "--list", "deaths"}).out,
            "Sat  2 Jan 2027  Emma WEBER died 2010, 17 years ago\n");
  EXPECT_EQ(Upcoming({"--from", "2027-12-05", "--days", "7", "--list", "deaths"}).out,
            "Sat 11 Dec 2027  Elisabeth SCHÄFER died 1983, 44 years ago\n");
  // The year is about, or not given: no count.
  EXPECT_EQ(Upcoming({"--from", "2027-02-10", "--days", "1"}).out,
            "Wed 10 Feb 2027  * Johann Georg WEBER born about 1851/1852\n");
  EXPECT_EQ(Upcoming({"--from", "2027-07-01", "--days", "7"}).out,
            "Sun  4 Jul 2027  * Elisabeth SCHÄFER\n");
}

// A double-dated year (the old and the new style of one year) counts from the later year; a
// second year that is not the next leaves the count uncertain. The year text stays whole.
TEST_F(UpcomingTest, DoubleDatedYearsCountFromTheLaterYear) {
  std::filesystem::remove_all(database_);
  WritePafDatabase(ParseDescription("individual 1: Otto /Gone/; born 1 Jan 1700; "
                                    "died 10 Feb 1740/1741\n"
                                    "individual 2: Anna /Alt/; born 10 Feb 1977/1987\n"
                                    "individual 3: Karl /Alt/; born 10 Feb 1950/1951\n"
                                    "individual 4: Eva /Alt/; born 1 Jan 1950\n"
                                    "marriage 1: 3 + 4; married 10 Feb 1976/1977\n"
                                    "marriage 2: 3 + 2; married 10 Feb 1976/1986\n"),
                   database_);
  EXPECT_EQ(Upcoming({"--from", "2027-02-10", "--days", "1"}).out,
            "Wed 10 Feb 2027  Karl ALT turns 76\n"
            "Wed 10 Feb 2027  Anna ALT born 1977/1987\n");
  EXPECT_EQ(Upcoming({"--from", "2027-02-10", "--days", "1", "--list", "deaths"}).out,
            "Wed 10 Feb 2027  Otto GONE died 1740/1741, 286 years ago\n");
  EXPECT_EQ(Upcoming({"--from", "2027-02-10", "--days", "1", "--list", "anniversaries"}).out,
            "Wed 10 Feb 2027  Karl and Eva ALT: 50th wedding anniversary\n"
            "Wed 10 Feb 2027  Karl and Anna ALT married 1976/1986\n");
}

// Every --list given, in one list in date order; a living list beside its whole list adds
// nothing twice.
TEST_F(UpcomingTest, EveryListGivenIsInTheOneListInDateOrder) {
  EXPECT_EQ(Upcoming({"--from", "2026-12-22", "--list", "birthdays", "--list", "anniversaries",
                      "-l", "deaths"})
                .out,
            "Fri 25 Dec 2026  Anna MÜLLER turns 76\n"
            "Wed 30 Dec 2026  Paul OLD and Maria WEBER married 1990, until 2000\n"
            "Fri  1 Jan 2027  * Emma WEBER born 1927, 100 years ago\n"
            "Sat  2 Jan 2027  Karl and Anna MÜLLER: 50th wedding anniversary\n"
            "Sat  2 Jan 2027  Emma WEBER died 2010, 17 years ago\n"
            "Sun  3 Jan 2027  Zoë ÄBEL turns 26\n");
  EXPECT_EQ(Upcoming({"--from", "2026-12-22", "-l", "living-birthdays", "-l", "birthdays"}).out,
            Upcoming({"--from", "2026-12-22"}).out);
}

TEST_F(UpcomingTest, TheTwentyNinthOfFebruaryIsOnTheTwentyEighthInACommonYear) {
  EXPECT_EQ(Upcoming({"--from", "2027-02-26", "--days", "3"}).out,
            "Sun 28 Feb 2027  * Oskar WEBER born 1932, 95 years ago (29 Feb)\n"  // he died in 1933
            "Sun 28 Feb 2027  Karl MÜLLER turns 79 (29 Feb)\n");
  // In a leap year on the 29th, and only there: not on the 28th, not twice.
  EXPECT_EQ(Upcoming({"--from", "2028-02-27", "--days", "3"}).out,
            "Tue 29 Feb 2028  * Oskar WEBER born 1932, 96 years ago\n"
            "Tue 29 Feb 2028  Karl MÜLLER turns 80\n");
  EXPECT_EQ(Upcoming({"--from", "2028-02-28", "--days", "1"}).out, "");
  EXPECT_EQ(Upcoming({"--from", "2027-02-28", "--days", "1", "--list", "deaths"}).out,
            "Sun 28 Feb 2027  Maria WEBER died 2000, 27 years ago (29 Feb)\n");
}

TEST_F(UpcomingTest, AnEmptyWindowPrintsNothing) {
  const CommandResult result = Upcoming({"--from", "2027-08-01", "--days", "30"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(UpcomingTest, ALongWindowShowsAnEntryOnceInEachYear) {
  const std::vector<std::string> lines =
      Lines(Upcoming({"--from", "2026-12-22", "--days", "731", "--list", "living-birthdays"}).out);
  // 731 days from 22 December 2026 end on 21 December 2028, two whole years because 2028 is a leap
  // year. Six lines are thus three entries twice over, and Anna's stand three apart at 0 and 3.
  // The ASSERT guards the indexing below.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Fri 25 Dec 2026  Anna MÜLLER turns 76");
  EXPECT_EQ(lines[3], "Sat 25 Dec 2027  Anna MÜLLER turns 77");
  EXPECT_EQ(lines[5], "Tue 29 Feb 2028  Karl MÜLLER turns 80");
}

}  // namespace
}  // namespace qm::testing
