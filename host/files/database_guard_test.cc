// The guard of the database's files on a volume that folds letter case and whose inode numbers
// change (tests/support/folding_volume.h), as FAT and exFAT through FUSE are, and on an
// ordinary one: every spelling of the database's directory and files is refused, before and
// after the caches drop, by path and by open file; nothing else is.
#include "host/files/database_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "host/files/posix_file_system.h"
#include "tests/support/folding_volume.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::FoldingVolume;
using testing::WriteTestFile;

class DatabaseGuardTest : public ::testing::Test {
 protected:
  DatabaseGuardTest() {
    root_ =
        fs::temp_directory_path() / ("quillmark-guard-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "m" / "Family");
    fs::create_directories(root_ / "m" / "Other");
    WriteTestFile(root_ / "m" / "Family" / "INDIV2.DAT", "individuals");
    WriteTestFile(root_ / "m" / "Family" / "MARR2.DAT", "marriages");
    WriteTestFile(root_ / "m" / "Other" / "INDIV2.DAT", "another database");
  }
  ~DatabaseGuardTest() override { fs::remove_all(root_); }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // The database as the program protects it: the three files by the names it found, the
  // missing one's as given.
  void ProtectDatabase(DatabaseGuard& guard) const {
    for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
      guard.Protect(Path(std::string("m/Family/") + name));
    }
  }

  fs::path root_;
};

struct GuardCase {
  const char* path;
  bool guarded;
};

constexpr GuardCase kSpellings[] = {
    {"m/Family/INDIV2.DAT", true},      {"m/FAMILY/INDIV2.DAT", true},
    {"m/family/NAME2.DAT", true},       {"m/FaMiLy/MARR2.DAT", true},
    {"m/FAMILY/indiv2.dat", true},      {"M/Family/../FAMILY/marr2.dat", true},
    {"m/Family/list.ics", false},       {"m/Other/list.ics", false},
    {"m/FAMILY/INDIV2.DAT.ics", false},
};

// Each spelling of a database file is refused, and refused again after the caches dropped
// (the identities taken when the database was chosen are all stale then).
TEST_F(DatabaseGuardTest, EverySpellingOnAFoldingVolumeIsRefused) {
  FoldingVolume volume(root_);
  DatabaseGuard guard(volume);
  ProtectDatabase(guard);
  for (const bool dropped : {false, true}) {
    if (dropped) volume.DropCaches();
    for (const GuardCase& each : kSpellings) {
      SCOPED_TRACE(std::string(each.path) + (dropped ? ", caches dropped" : ""));
      EXPECT_EQ(guard.Guards(Path(each.path)), each.guarded);
    }
  }
}

// Letter case beyond a to z, as exFAT's up-case table and a casefolded directory fold it: the
// database's directory and the GEDCOM file being read in any spelling of their accented,
// Cyrillic or Greek letters, in NFC or NFD; and every other family database on the way, by what
// it is, whatever the guard was told.
TEST_F(DatabaseGuardTest, EveryAlphabetsLettersAndEveryFamilyDatabaseAreRefused) {
  fs::create_directories(root_ / "m" / "Ahnen-Übersicht");
  fs::create_directories(root_ / "m" / "Родословная");
  WriteTestFile(root_ / "m" / "Ahnen-Übersicht" / "INDIV2.DAT", "individuals");
  WriteTestFile(root_ / "m" / "Родословная" / "Généalogie.ged", "0 HEAD\n0 TRLR\n");
  WriteTestFile(root_ / "m" / "Родословная" / "Σπίτι.ged", "\xEF\xBB\xBF\r\n0 HEAD\r\n");
  WriteTestFile(root_ / "m" / "Родословная" / "notes.txt", std::string("0\0 \0H\0E\0A\0D\0", 12));
  WriteTestFile(root_ / "m" / "Родословная" / "list.csv", "list,month\n");
  WriteTestFile(root_ / "m" / "Other" / "MARR2.DAT", "marriages");
  FoldingVolume volume(root_);
  DatabaseGuard guard(volume);
  guard.Protect(Path("m/Ahnen-Übersicht/INDIV2.DAT"));
  guard.Protect(Path("m/Ahnen-Übersicht/NAME2.DAT"));
  guard.Protect(Path("m/Родословная/Généalogie.ged"));
  const struct {
    const char* path;
    Refusal refusal;
  } cases[] = {
      {"m/ahnen-übersicht/INDIV2.DAT", Refusal::kProtected},
      {"m/AHNEN-ÜBERSICHT/name2.dat", Refusal::kProtected},
      {"m/Ahnen-U\u0308bersicht/INDIV2.DAT", Refusal::kProtected},  // NFD
      {"m/РОДОСЛОВНАЯ/GÉNÉALOGIE.GED", Refusal::kProtected},
      {"m/родословная/ge\u0301ne\u0301alogie.ged", Refusal::kProtected},
      {"m/Родословная/ΣΠΊΤΙ.GED", Refusal::kGedcomFile},  // not the file read, a GEDCOM file
      {"m/Родословная/notes.txt", Refusal::kGedcomFile},  // UTF-16 without a mark
      {"m/Other/marr2.dat", Refusal::kPafDatabaseFile},   // another database's
      {"m/Other/ındıv2.dat", Refusal::kPafDatabaseFile},  // dotless i: I to an up-case table
      {"m/Родословная/list.csv", Refusal::kNone},
      {"m/Родословная/Généalogie.ics", Refusal::kNone},
      {"m/Ahnen-Übersicht/list.ics", Refusal::kNone},
      {"m/Other/NAME2.DAT", Refusal::kNone},  // not there, and no database's
  };
  for (const bool dropped : {false, true}) {
    if (dropped) volume.DropCaches();
    for (const auto& each : cases) {
      SCOPED_TRACE(std::string(each.path) + (dropped ? ", caches dropped" : ""));
      EXPECT_EQ(guard.Refuses(Path(each.path)), each.refusal);
    }
  }
}

// Through a directory held open, the name in that directory is what is looked at, whatever the
// path that led there leads to now.
TEST_F(DatabaseGuardTest, AHeldDirectoryIsLookedAtThroughItsDescriptor) {
  fs::create_directories(root_ / "out");
  WriteTestFile(root_ / "big.ged", "0 HEAD\n");
  DatabaseGuard guard;
  guard.Protect(Path("big.ged"));
  const int held = ::open(Path("out").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  EXPECT_EQ(guard.RefusesEntry(held, Path("out"), "out.csv"), Refusal::kNone);
  fs::create_symlink(root_ / "big.ged", root_ / "out" / "out.csv");
  EXPECT_EQ(guard.RefusesEntry(held, Path("out"), "out.csv"), Refusal::kProtected);
  fs::remove(root_ / "out" / "out.csv");
  // The directory moved away and another put in its place: the held one is still looked at.
  fs::rename(root_ / "out", root_ / "moved");
  fs::create_directories(root_ / "out");
  fs::create_symlink(root_ / "big.ged", root_ / "out" / "out.csv");
  EXPECT_EQ(guard.RefusesEntry(held, Path("out"), "out.csv"), Refusal::kNone);
  fs::create_hard_link(root_ / "big.ged", root_ / "moved" / "out.csv");
  EXPECT_EQ(guard.RefusesEntry(held, Path("out"), "out.csv"), Refusal::kProtected);
  ::close(held);
}

TEST(BeginsAsGedcomTest, TheStartsOfAGedcomFile) {
  const struct {
    std::string bytes;
    bool gedcom;
  } cases[] = {
      {"0 HEAD\n1 CHAR UTF-8\n", true},
      {"0 HEAD", true},
      {"\xEF\xBB\xBF"
       "0 HEAD\r\n",
       true},
      {"\r\n\n  0  head\n", true},
      {"\t0\tHEAD ", true},
      {std::string("\xFF\xFE"
                   "0\0 \0H\0E\0A\0D\0\n\0",
                   16),
       true},
      {std::string("\xFE\xFF\0"
                   "0\0 \0H\0E\0A\0D",
                   14),
       true},
      {"0 HEADER\n", false},
      {"0HEAD\n", false},
      {"1 HEAD\n", false},
      {"BEGIN:VCALENDAR\r\n", false},
      {"list,month,day\n", false},
      {"%PDF-1.7\n", false},
      {"", false},
      {std::string(512, '\0'), false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.bytes);
    EXPECT_EQ(BeginsAsGedcom(each.bytes), each.gedcom);
  }
}

// What the shell opened (>> m/FAMILY/INDIV2.DAT, 1<> m/FaMiLy/MARR2.DAT): known by the path it
// was reached by, whatever inode number it shows.
TEST_F(DatabaseGuardTest, AnOpenFileIsKnownByThePathItWasReachedBy) {
  FoldingVolume volume(root_);
  DatabaseGuard guard(volume);
  ProtectDatabase(guard);
  volume.DropCaches();
  const GuardCase cases[] = {
      {"m/FAMILY/INDIV2.DAT", true}, {"m/FaMiLy/MARR2.DAT", true}, {"m/Other/INDIV2.DAT", false}};
  for (const GuardCase& each : cases) {
    SCOPED_TRACE(each.path);
    const int descriptor = volume.Open(Path(each.path), O_RDWR);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(guard.GuardsOpenFile(descriptor), each.guarded);
    volume.Close(descriptor);
  }
}

// The report file of the program and its --printer file go through the same guard: a report
// named m/family/NAME2.DAT is refused and not created.
TEST_F(DatabaseGuardTest, TheProgramsReportFileIsRefusedInAnySpelling) {
  FoldingVolume volume(root_);
  PosixFileSystem files(nullptr, volume);
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
    files.ProtectFromWriting(Path(std::string("m/Family/") + name));
  }
  volume.DropCaches();
  HostFileSystem::Handle handle = -1;
  EXPECT_EQ(files.CreateForWriting(Path("m/family/NAME2.DAT"), handle),
            std::make_error_code(std::errc::permission_denied));
  EXPECT_FALSE(fs::exists(root_ / "m" / "Family" / "NAME2.DAT"));
  EXPECT_TRUE(files.Guards(Path("m/Family/INDIV2.DAT")));
  EXPECT_FALSE(files.Guards(Path("m/Other/report.txt")));
}

// On a volume that keeps letter case, names are spelt as the directories list them: an exact
// name first, another spelling only where the volume itself found it; a missing name stays as
// given, and links are followed on the way and at the end.
TEST_F(DatabaseGuardTest, PathsAreSpeltAsTheirDirectoriesListThem) {
  fs::create_directories(root_ / "paf");
  fs::create_directories(root_ / "PAF");
  fs::create_directory_symlink(root_ / "m" / "Family", root_ / "link");
  fs::create_symlink("../m/Family/INDIV2.DAT", root_ / "paf" / "people");
  const struct {
    const char* path;
    const char* resolved;
  } cases[] = {
      {"paf/x", "paf/x"},
      {"PAF/x", "PAF/x"},
      {"Paf/x", "Paf/x"},  // not there on this volume: kept as given
      {"link/MARR2.DAT", "m/Family/MARR2.DAT"},
      {"paf/people", "m/Family/INDIV2.DAT"},
      {"m/./Family/../Other", "m/Other"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(ResolveAsDos(RealFileLookup(), Path(each.path)), Path(each.resolved));
  }
  FoldingVolume volume(root_);
  EXPECT_EQ(ResolveAsDos(volume, Path("M/FAMILY/indiv2.dat")), Path("m/Family/INDIV2.DAT"));
}

}  // namespace
}  // namespace qm
