// A command's output kept off every family database on the way: the one being read and those
// beside it, by name, by what they hold, and again just before the output takes its name, when a
// link made during a long read could have turned the output into the input.
#include "family/database/database_output.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <filesystem>
#include <random>
#include <string>

#include "host/common/command_line.h"
#include "host/common/command_output.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::WriteTestFile;

constexpr char kGedcom[] = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Berg/\n0 TRLR\n";

class DatabaseOutputTest : public ::testing::Test {
 protected:
  DatabaseOutputTest()
      : root_(fs::temp_directory_path() /
              ("quillmark-output-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_ / "paf");
    WriteTestFile(root_ / "paf" / "INDIV2.DAT", "individuals");
    WriteTestFile(root_ / "paf" / "MARR2.DAT", "marriages");
    WriteTestFile(root_ / "paf" / "family.ged", kGedcom);  // beside the PAF database
    WriteTestFile(root_ / "paf" / "notes.txt", "notes");
    WriteTestFile(root_ / "Généalogie.ged", kGedcom);
  }
  ~DatabaseOutputTest() override { fs::remove_all(root_); }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // The message of the refusal, or "" where the output is not refused.
  std::string Refusal(const std::string& output, const std::string& database) const {
    try {
      CheckOutputIsNotDatabase(Path(output), FindDatabase(Path(database)));
    } catch (const CommandFailure& failure) {
      return std::string(failure.what()).substr(Path("").size());
    }
    return "";
  }

  fs::path root_;
};

TEST_F(DatabaseOutputTest, NoFamilyDatabaseOnTheWayIsAnOutput) {
  const struct {
    const char* output;
    const char* database;
    const char* refusal;
  } cases[] = {
      {"paf/family.ged", "paf", "paf/family.ged: Permission denied (it is a GEDCOM file)"},
      {"paf/INDIV2.DAT", "Généalogie.ged",
       "paf/INDIV2.DAT: Permission denied (it is a file of a PAF database)"},
      {"paf/indiv2.dat", "Généalogie.ged",
       "paf/indiv2.dat: Permission denied (it is a file of a PAF database)"},
      {"paf/NAME2.DAT", "paf",  // missing, but the database's
       "paf/NAME2.DAT: Permission denied (it is a file of the database being read)"},
      {"GÉNÉALOGIE.GED", "Généalogie.ged",
       "GÉNÉALOGIE.GED: Permission denied (it is the file being read)"},
      {"paf/FAMILY.GED", "Généalogie.ged",
       "paf/FAMILY.GED: Permission denied (it is a GEDCOM file)"},
      {"paf/notes.txt", "paf", ""},
      {"paf/NAME2.DAT", "Généalogie.ged",  // not even a new one
       "paf/NAME2.DAT: Permission denied (it is a file of a PAF database)"},
      {"Généalogie.ics", "Généalogie.ged", ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.output);
    EXPECT_EQ(Refusal(each.output, each.database), each.refusal);
  }
}

// A link put where the output goes while the database is read (ln -s big.ged out.csv) is seen
// as the output is opened, and again just before it takes its name: the input stays whole and
// nothing is left beside it.
TEST_F(DatabaseOutputTest, ALinkMadeDuringTheReadNeverTurnsTheOutputIntoTheInput) {
  const DatabasePath input = FindDatabase(Path("Généalogie.ged"));
  for (const bool beforeTheOpen : {true, false}) {
    SCOPED_TRACE(beforeTheOpen ? "before the open" : "before the commit");
    fs::remove(root_ / "out.csv");
    CheckOutputIsNotDatabase(Path("out.csv"), input);
    if (beforeTheOpen) {
      fs::create_symlink("Généalogie.ged", root_ / "out.csv");
      EXPECT_THROW(OpenReplacingOutputFile(Path("out.csv"), OutputCheckFor(input)), CommandFailure);
    } else {
      const auto file = OpenReplacingOutputFile(Path("out.csv"), OutputCheckFor(input));
      file->stream() << "list,month,day\n";
      fs::create_symlink("Généalogie.ged", root_ / "out.csv");
      try {
        CommitOutputFile(*file, Path("out.csv"));
        ADD_FAILURE() << "committed";
      } catch (const CommandFailure& failure) {
        EXPECT_EQ(std::string(failure.what()), Path("out.csv") + ": Permission denied");
      }
    }
    EXPECT_EQ(ReadTestFile(root_ / "Généalogie.ged"), kGedcom);
    for (const auto& entry : fs::directory_iterator(root_)) {
      EXPECT_NE(entry.path().filename().string().rfind(".quillmark-", 0), 0u) << entry.path();
    }
  }
}

// The sweep of stale stand-ins never takes the file being read, even one with a stand-in's
// name and mark; nor a file with the name and no mark.
TEST_F(DatabaseOutputTest, TheFileBeingReadIsNeverSweptAsAStandIn) {
  WriteTestFile(root_ / ".quillmark-backup", kGedcom);
  WriteTestFile(root_ / ".quillmark-AbC123", kGedcom);
  if (::setxattr(Path(".quillmark-AbC123").c_str(), "user.quillmark.stand-in", "1", 1, 0) != 0) {
    GTEST_SKIP() << "no extended attributes in " << root_;
  }
  for (const char* input : {".quillmark-backup", ".quillmark-AbC123"}) {
    SCOPED_TRACE(input);
    WriteOutputFile(
        Path("out.ics"), [](std::ostream& out) { out << "BEGIN:VCALENDAR\r\n"; },
        OutputCheckFor(FindDatabase(Path(input))));
    EXPECT_EQ(ReadTestFile(root_ / input), kGedcom);
  }
}

}  // namespace
}  // namespace qm
