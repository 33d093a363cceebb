// The commands' command lines: what a bad option, value or directory gives, in one table, and
// that help and "--" work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family/family_list.h"
#include "tests/support/export_fixture.h"

namespace qm::testing {
namespace {

// Runs the commands inside the test process and compares status, output and error text with what a
// user should see. The failures are rows of one table, all passed through the same parameterized
// body, which fills in the real paths, runs the command, puts ROOT back into the message and then
// counts directory entries to see that nothing was added. Two separate tests cover help and the
// placing of options. They share the fixture's root_ and database_ directories with the table.
struct CommandLineCase {
  // Becomes the last part of the test's name, so googletest needs it unique within the table and
  // made of letters, digits or underscores.
  const char* name;
  std::vector<std::string> arguments;  // "DB" stands for the database directory, "ROOT" for
                                       // the directory above it
  int status;
  // Written with ROOT for the temporary directory. The database directory appears as ROOT/family,
  // since DB is replaced in arguments and not in messages.
  std::string firstLine;  // of standard error
};

// Joins the export fixture to the table's parameter, so that the body can use root_ and database_
// beside GetParam().
class CommandLineTest : public ExportTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, FailsWithOneLineAndItsStatus) {
  const CommandLineCase& c = GetParam();
  // The remove throws if the directory exists and still holds something, so leftovers stop the
  // test here instead of confusing the counts at its end.
  std::filesystem::remove(root_ / "empty");
  std::filesystem::create_directories(root_ / "empty");
  std::vector<std::string> arguments;
  for (std::string argument : c.arguments) {
    // Just the beginning of an argument is replaced and the rest is kept: "DB/INDIV2.DAT" becomes
    // the database directory followed by "/INDIV2.DAT". The loop variable is a copy because the
    // row itself is const.
    if (argument.rfind("DB", 0) == 0) argument = database_.string() + argument.substr(2);
    if (argument.rfind("ROOT", 0) == 0) argument = root_.string() + argument.substr(4);
    arguments.push_back(argument);
  }
  const CommandResult result = RunCommandInThisProcess(arguments);
  EXPECT_EQ(result.status, c.status);
  // A command that fails must leave standard output empty, so that a script reading it never takes
  // an error for data.
  EXPECT_EQ(result.out, "");
  std::vector<std::string> lines = Lines(result.err);
  // ASSERT and not EXPECT: lines[0] below would be out of range if the command had written no
  // message.
  ASSERT_FALSE(lines.empty());
  std::string first = lines[0];
  // The temporary path is replaced by ROOT so that the table can hold fixed text. Messages without
  // a path, such as those on unknown options, stay as they are.
  if (first.find(root_.string()) != std::string::npos) {
    first.replace(first.find(root_.string()), root_.string().size(), "ROOT");
  }
  EXPECT_EQ(first, c.firstLine);
  // Status 2 comes with a second line, the hint that names the command in arguments[0]. For the
  // other rows the message has to be the only line.
  if (c.status == 2) {
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Try 'quillmark " + arguments[0] + " --help' for more information.");
  } else {
    EXPECT_EQ(lines.size(), 1u);
  }
  // Nothing is left behind: no output, no half-written file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);
  // The test made this directory empty. Rows use it both as a database directory and as an output,
  // and neither use may put a file into it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "empty"), {}), 0);
  // A new file made beside the database, for example by the row that aims its output at name2.dat,
  // would raise this count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(database_), {}), 3);
}

// Taken from FamilyListNames, as ListOption does when it builds its message, so the expected texts
// follow the list names without a change here.
const std::string kLists = FamilyListNames();

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"BadList",
                        {"export", "--list", "weddings", "DB"},
                        2,
                        "quillmark: unknown list 'weddings' (lists: " + kLists + ")"},
        CommandLineCase{"BadUpcomingList",
                        {"upcoming", "-l", "Birthdays", "DB"},
                        2,
                        "quillmark: unknown list 'Birthdays' (lists: " + kLists + ")"},
        CommandLineCase{"BadFormat",
                        {"export", "--format", "ical", "DB"},
                        2,
                        "quillmark: unknown format 'ical' (formats: ics, csv, text, vcf)"},
        CommandLineCase{"BadDate",
                        {"upcoming", "--from", "2027-02-29", "DB"},
                        2,
                        "quillmark: --from: '2027-02-29' is not a date of the form YYYY-MM-DD"},
        CommandLineCase{"DateOfAnotherForm",
                        {"export", "--from", "22.12.2026", "DB"},
                        2,
                        "quillmark: --from: '22.12.2026' is not a date of the form YYYY-MM-DD"},
        CommandLineCase{"BadDays",
                        {"upcoming", "--days", "0", "DB"},
                        2,
                        "quillmark: --days: '0' is not a number from 1 to 3660"},
        CommandLineCase{"DaysNotANumber",
                        {"upcoming", "--days", "7x", "DB"},
                        2,
                        "quillmark: --days: '7x' is not a number from 1 to 3660"},
        // A blank before a number is refused as one after it is.
        CommandLineCase{"YearsWithABlankBefore",
                        {"export", "--years", " 5", "DB"},
                        2,
                        "quillmark: --years: ' 5' is not a number from 1 to 100"},
        CommandLineCase{"YearsWithABlankAfter",
                        {"export", "--years", "5 ", "DB"},
                        2,
                        "quillmark: --years: '5 ' is not a number from 1 to 100"},
        CommandLineCase{"DaysWithATabBefore",
                        {"upcoming", "--days", "\t7", "DB"},
                        2,
                        "quillmark: --days: '\t7' is not a number from 1 to 3660"},
        CommandLineCase{"YearsOutsideTheCalendar",
                        {"export", "--years", "3", "-f", "csv", "DB"},
                        2,
                        "quillmark: --years is for the ics format only"},
        CommandLineCase{"UnknownOption",
                        {"export", "--colour", "DB"},
                        2,
                        "quillmark: unrecognized option '--colour'"},
        CommandLineCase{
            "UnknownShortOption", {"upcoming", "-x", "DB"}, 2, "quillmark: invalid option -- 'x'"},
        CommandLineCase{"MissingValue",
                        {"export", "DB", "--output"},
                        2,
                        "quillmark: option '--output' requires an argument"},
        // An unset variable in "-o $FILE" is not standard output.
        CommandLineCase{"EmptyOutputName",
                        {"export", "-o", "", "DB"},
                        2,
                        "quillmark: --output: the file name is empty (- is standard output)"},
        CommandLineCase{"NoDirectory",
                        {"export", "--list", "deaths"},
                        2,
                        "quillmark: the database (a directory or a GEDCOM file) is missing"},
        // An unset variable in "export $TREE" is no database.
        CommandLineCase{"EmptyDatabaseName",
                        {"export", ""},
                        2,
                        "quillmark: the database's name is empty (give a directory or a GEDCOM "
                        "file)"},
        CommandLineCase{"TwoDirectories",
                        {"upcoming", "DB", "ROOT"},
                        2,
                        "quillmark: one database only: 'ROOT'"},
        CommandLineCase{"MissingDirectory",
                        {"export", "ROOT/nowhere"},
                        1,
                        "quillmark: ROOT/nowhere: Path not found"},
        CommandLineCase{"DatabaseFileForItsDirectory",
                        {"upcoming", "DB/INDIV2.DAT"},
                        1,
                        "quillmark: ROOT/family/INDIV2.DAT: not a GEDCOM file (a PAF database is "
                        "read from its directory)"},
        CommandLineCase{"NoDatabaseInTheDirectory",
                        {"export", "ROOT/empty"},
                        1,
                        "quillmark: ROOT/empty: File not found"},
        // The database is named as it was given.
        CommandLineCase{"NoDatabaseInTheDirectoryAsGiven",
                        {"upcoming", "ROOT/empty/../empty/"},
                        1,
                        "quillmark: ROOT/empty/../empty/: File not found"},
        // Root may write anywhere that permissions would forbid: a device without room and a
        // directory stand for the outputs that cannot be written.
        CommandLineCase{"OutputWithoutRoom",
                        {"export", "-o", "/dev/full", "DB"},
                        1,
                        "quillmark: /dev/full: Disk full"},
        CommandLineCase{"OutputIsADirectory",
                        {"export", "-o", "ROOT/empty", "DB"},
                        1,
                        "quillmark: ROOT/empty: Path/File access error"},
        CommandLineCase{"OutputInAMissingDirectory",
                        {"export", "-o", "ROOT/no/out.ics", "DB"},
                        1,
                        "quillmark: ROOT/no/out.ics: Path not found"},
        CommandLineCase{"OutputOverTheDatabase",
                        {"export", "-o", "DB/name2.dat", "DB"},
                        1,
                        "quillmark: ROOT/family/name2.dat: Permission denied (it is a file of the "
                        "database being read)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportTest, HelpIsPrintedWithStatusZero) {
  for (const char* command : {"export", "upcoming"}) {
    SCOPED_TRACE(command);
    for (const char* option : {"--help", "-h"}) {
      const CommandResult result = RunCommandInThisProcess({command, option});
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.out.rfind(
                    std::string("Usage: quillmark ") + command + " [OPTION]... DIR|GEDFILE\n", 0),
                0u);
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST_F(ExportTest, OptionsMayFollowTheDirectoryAndDoubleDashEndsThem) {
  const std::string expected = Export({"--format", "csv"}).out;
  EXPECT_EQ(RunCommandInThisProcess(AllBirthdaysUnlessListed({"export", database_.string(), "-f",
                                                              "csv", "--from", "2026-12-22"}))
                .out,
            expected);
  // After "--" a directory may begin with "-".
  std::filesystem::rename(database_, root_ / "-family");
  EXPECT_EQ(
      RunCommandInThisProcess(AllBirthdaysUnlessListed({"export", "-fcsv", "--from=2026-12-22",
                                                        "--", (root_ / "-family").string()}))
          .out,
      expected);
}

// The names of standard output are standard output: written as "-" is, never followed to the
// file it is and replaced (a log appended to would lose its earlier lines).
TEST_F(ExportTest, TheNamesOfStandardOutputWriteToIt) {
  const std::string expected = Export({"-o", "-"}).out;
  ASSERT_FALSE(expected.empty());
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(name);
    const CommandResult result = Export({"-o", name});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
}

}  // namespace
}  // namespace qm::testing
