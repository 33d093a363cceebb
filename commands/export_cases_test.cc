// The export cases where a calendar or a table could mislead its reader, through every output
// form: the ages by one rule (one who died, a qualified year, a birth still to come, a widow's
// marriages), a year past 3000, the calendar's name from a directory's name whatever bytes it
// holds, UIDs that a copy keeps, a name that a spreadsheet would take for a formula, an empty
// list. Every calendar is read back by libical and passes its restriction check.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "family/utf8_names.h"
#include "tests/support/export_fixture.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

class ExportCasesTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    cases_ = root_ / "cases";
    WritePafDatabase(ParseDescription(ReadTestFile(QUILLMARK_EXPORT_CASES)), cases_);
  }

  CommandResult Run(std::vector<std::string> arguments, const fs::path& database) {
    arguments.push_back(database.string());
    return RunCommandInThisProcess(AllBirthdaysUnlessListed(arguments));
  }

  fs::path cases_;
};

// The calendar as libical reads it, after its restriction check: the X-WR-CALNAME, and each
// event's UID, start (YYYYMMDD) and summary.
struct ReadCalendar {
  bool parsed = false;
  bool restrictionsMet = false;
  std::string name;
  std::vector<std::string> uids;
  std::vector<std::string> events;  // "YYYYMMDD SUMMARY"
};

ReadCalendar ReadBack(const std::string& text) {
  ReadCalendar calendar;
  icalcomponent* root = icalparser_parse_string(text.c_str());
  // Text that does not parse returns with both flags still false, so a test that expects either of
  // them fails instead of reading a null component.
  if (root == nullptr) return calendar;
  calendar.parsed = icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT;
  // The check runs before the count: libical records the errors it finds as properties in the
  // component, and the count then covers those from parsing and from the check.
  calendar.restrictionsMet =
      icalrestriction_check(root) != 0 && icalcomponent_count_errors(root) == 0;
  for (icalproperty* property = icalcomponent_get_first_property(root, ICAL_X_PROPERTY);
       property != nullptr; property = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
    // libical gives all X- properties the same kind, so the calendar's name has to be picked out
    // by its property name.
    if (std::string(icalproperty_get_x_name(property)) == "X-WR-CALNAME") {
      calendar.name = icalproperty_get_x(property);
    }
  }
  for (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
       event != nullptr; event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    const icaltimetype start = icalcomponent_get_dtstart(event);
    char day[16];
    // Eight digits for years up to 9999, so the blank before the summary stands at index 8; a
    // five-digit year would move it to 9.
    std::snprintf(day, sizeof day, "%04d%02d%02d", start.year, start.month, start.day);
    // UID and event are added together, so the same index in both lists means the same event.
    calendar.uids.push_back(icalcomponent_get_uid(event));
    calendar.events.push_back(std::string(day) + " " + icalcomponent_get_summary(event));
  }
  // Frees the whole tree with the texts libical returned; they have been copied into strings by
  // now.
  icalcomponent_free(root);
  return calendar;
}

// Compares whole lines, so an expected CSV row must carry its closing "\r", and a summary with one
// word more or less does not match.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ExportCasesTest, EveryOutputCountsYearsByTheSameRule) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> present;  // lines of the output
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"one who died is remembered by the year of birth",
       {"upcoming", "--from", "2027-03-12", "--days", "1"},
       {"Fri 12 Mar 2027  * Ann DEAD born 1927, 100 years ago"},
       {}},
      {"past the living list's 105 years",
       {"upcoming", "--from", "2027-03-04", "--days", "1"},
       {"Thu  4 Mar 2027  Gus OLD born 1920, 107 years ago"},
       {}},
      {"a qualified year is told, not counted",
       {"upcoming", "--from", "2027-03-01", "--days", "1"},
       {"Mon  1 Mar 2027  Bob QUALIFIED born after 1937"},
       {}},
      {"nobody before their own year",
       {"upcoming", "--from", "2027-02-27", "--days", "3"},
       {"Mon  1 Mar 2027  Bob QUALIFIED born after 1937"},
       {"Mon  1 Mar 2027  Birthday: Cy FUTURE"}},
      {"a birth on its own day",
       {"upcoming", "--from", "2028-02-29", "--days", "2"},
       {"Wed  1 Mar 2028  Birthday: Cy FUTURE"},
       {}},
      {"no years married after a spouse's death",
       {"upcoming", "--list", "anniversaries", "--from", "2027-03-01", "--days", "1"},
       {"Mon  1 Mar 2027  Fred and Eve WED married 1950, until 1999",
        "Mon  1 Mar 2027  Gus OLD and Eve WED: 26th wedding anniversary"},
       {}},
      {"the CSV's ages: the next day on or after --from, empty where nothing is counted",
       {"export", "--format", "csv", "--from", "2027-03-02"},
       {"birthdays,2,20,1799/1800,20 Feb 1799/ 1800,9,Hal DUAL,\r",
        "birthdays,3,1,1937,AFT   1 Mar 1937,2,Bob QUALIFIED,\r",
        "birthdays,3,1,2028,1 Mar 2028,3,Cy FUTURE,\r",
        "birthdays,3,2,1980,2 Mar 1980,5,'=1+1 FORMULA,47\r",
        "birthdays,3,3,1950,3 Mar 1950,6,Eve WED,77\r",
        "birthdays,3,4,1920,4 Mar 1920,8,Gus OLD,\r",
        "birthdays,3,12,1927,12 Mar 1927,1,* Ann DEAD,\r",
        "birthdays,3,15,3001,15 Mar 3001,4,Di FAR,\r"},
       {}},
      {"the CSV's years married",
       {"export", "--format", "csv", "--list", "anniversaries", "--from", "2027-02-27"},
       {"anniversaries,3,1,1950,1 Mar 1950,1,Fred WED and Eve WED,\r",
        "anniversaries,3,1,2001,1 Mar 2001,2,Gus OLD and Eve WED,26\r"},
       {}},
      {"the text form keeps a name as it is",
       {"export", "--format", "text"},
       {"  2 Mar 1980           5 =1+1 FORMULA"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandResult result = Run(c.arguments, cases_);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = Lines(result.out);
    for (const std::string& line : c.present)
      EXPECT_TRUE(Has(lines, line)) << line << "\n" << result.out;
    for (const std::string& line : c.absent) EXPECT_FALSE(Has(lines, line)) << line;
  }
}

TEST_F(ExportCasesTest, CalendarsHoldTheSameCountsAndEveryYearUpTo9999) {
  const CommandResult recurring = Run({"export"}, cases_);
  ASSERT_EQ(recurring.status, 0) << recurring.err;
  EXPECT_NE(recurring.out.find("\r\nDTSTART;VALUE=DATE:30010315\r\n"), std::string::npos);
  const ReadCalendar read = ReadBack(recurring.out);
  ASSERT_TRUE(read.parsed);
  EXPECT_TRUE(read.restrictionsMet);
  EXPECT_TRUE(Has(read.events, "30010315 Birthday: Di FAR"));

  // Two years from 27 February 2027: Cy only in 2028, with the birth's own words.
  const ReadCalendar years =
      ReadBack(Run({"export", "--years", "2", "--from", "2027-02-27"}, cases_).out);
  EXPECT_TRUE(years.restrictionsMet);
  EXPECT_TRUE(Has(years.events, "20280301 Birthday: Cy FUTURE"));
  EXPECT_FALSE(Has(years.events, "20270301 Birthday: Cy FUTURE"));
  EXPECT_TRUE(Has(years.events, "20270312 * Ann DEAD born 1927, 100 years ago"));
  EXPECT_TRUE(Has(years.events, "20270303 Eve WED turns 77"));
  const ReadCalendar marriages = ReadBack(
      Run({"export", "--years", "1", "--list", "anniversaries", "--from", "2027-02-27"}, cases_)
          .out);
  EXPECT_TRUE(Has(marriages.events, "20270301 Fred and Eve WED married 1950, until 1999"));

  // The last days a calendar can hold, and none after them.
  const CommandResult far = Run({"export", "--years", "100", "--from", "9990-01-01"}, cases_);
  ASSERT_EQ(far.status, 0) << far.err;
  const ReadCalendar farRead = ReadBack(far.out);
  EXPECT_TRUE(farRead.restrictionsMet);
  EXPECT_TRUE(Has(farRead.events, "99990315 Di FAR born 3001, 6998 years ago"));
  for (const std::string& event : farRead.events) EXPECT_EQ(event.find(' '), 8u) << event;
}

TEST_F(ExportCasesTest, TheCalendarsNameIsTheListAndTheDirectorysOwnName) {
  struct Case {
    const char* directory;
    const char* line;  // as written
    const char* read;  // as libical reads it
  };
  // Comma, semicolon and backslash are escaped in the file and come back plain from libical. The
  // single byte E9 is not valid UTF-8 and is replaced by U+FFFD, the bytes EF BF BD, in both
  // columns.
  const Case cases[] = {
      {"Smith, Jones; Müller", "X-WR-CALNAME:All birthdays (Smith\\, Jones\\; Müller)\r\n",
       "All birthdays (Smith, Jones; Müller)"},
      {"Caf\xe9", "X-WR-CALNAME:All birthdays (Caf\xef\xbf\xbd)\r\n",
       "All birthdays (Caf\xef\xbf\xbd)"},
      {"back\\slash", "X-WR-CALNAME:All birthdays (back\\\\slash)\r\n",
       "All birthdays (back\\slash)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    const fs::path directory = root_ / c.directory;
    // Without options fs::copy takes the files directly in the directory, which is all that a
    // database needs.
    fs::copy(cases_, directory);
    const CommandResult result = Run({"export"}, directory);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(c.line), std::string::npos) << result.out.substr(0, 200);
    EXPECT_EQ(result.out.find(root_.string()), std::string::npos) << "the path is published";
    // ValidUtf8 gives valid text back unchanged, so equality shows that no stray byte from the
    // directory's name is left anywhere in the calendar.
    EXPECT_EQ(ValidUtf8(result.out), result.out);
    EXPECT_EQ(ReadBack(result.out).name, c.read);
  }
  // A given name replaces the whole default, list title and brackets included, and survives
  // escaping and reading back.
  EXPECT_EQ(ReadBack(Run({"export", "--name", "Ann's, our; family"}, cases_).out).name,
            "Ann's, our; family");
}

TEST_F(ExportCasesTest, UidsComeFromTheEntriesNotFromWhereTheDatabaseLies) {
  const ReadCalendar original = ReadBack(Run({"export"}, cases_).out);
  fs::copy(cases_, root_ / "moved");
  // The vectors are compared, so the order of the events must be the same as well as their UIDs.
  EXPECT_EQ(ReadBack(Run({"export"}, root_ / "moved").out).uids, original.uids);
  // Another family shares none, though its record numbers are the same.
  const ReadCalendar other = ReadBack(Export({}).out);
  std::set<std::string> uids(original.uids.begin(), original.uids.end());
  for (const std::string& uid : other.uids) EXPECT_EQ(uids.count(uid), 0u) << uid;
  // The set drops duplicates; equal sizes show that no two events of the calendar share a UID.
  EXPECT_EQ(uids.size(), original.uids.size());
}

TEST_F(ExportCasesTest, AnEmptyListIsStillACalendar) {
  // A missing MARR2.DAT reads as empty, so the export succeeds with no marriages instead of
  // failing.
  fs::remove(cases_ / "MARR2.DAT");
  // Both calendar forms are tried, the yearly events and the single events of --years.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"export", "--list", "anniversaries"},
        std::vector<std::string>{"export", "--list", "anniversaries", "--years", "3"}}) {
    SCOPED_TRACE(arguments.size());
    const CommandResult result = Run(arguments, cases_);
    ASSERT_EQ(result.status, 0) << result.err;
    const ReadCalendar read = ReadBack(result.out);
    EXPECT_TRUE(read.parsed);
    EXPECT_TRUE(read.restrictionsMet);
    EXPECT_TRUE(read.events.empty());
    // iCalendar requires at least one component in a calendar; with no events, the time zone is
    // what meets that rule.
    EXPECT_NE(result.out.find("BEGIN:VTIMEZONE\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace qm::testing
