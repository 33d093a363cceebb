// DosPaths over the real POSIX file system in a temporary directory: which host path each form
// of a DOS path names, and why a path names none.
#include "platform/dos_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "tests/support/real_file_system.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class DosPathsTest : public ::testing::Test {
 protected:
  DosPathsTest() {
    root_ =
        fs::temp_directory_path() / ("quillmark-paths-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "PAF" / "DATA");
    Put("PAF/DATA/INDIV2.DAT");
    EXPECT_TRUE(paths_.MapDrive('C', root_.string(), "\\"));
    EXPECT_TRUE(paths_.SetCurrentDrive('C'));
  }
  ~DosPathsTest() override { fs::remove_all(root_); }

  void Put(const std::string& relative) { std::ofstream(root_ / relative) << "x"; }

  // The host file a DOS path names, as a path below the root ("/PAF/DATA/INDIV2.DAT"), or the
  // fault that stops it.
  std::string Resolve(std::string_view path, DosPaths::NameUse use = DosPaths::NameUse::File) {
    if (PathFault fault = paths_.Form(path, use); fault != PathFault::none) return Name(fault);
    if (PathFault fault = paths_.ResolveDirectories(); fault != PathFault::none) return Name(fault);
    if (std::error_code error = paths_.ResolveLastName(false)) return error.message();
    return paths_.Resolved().substr(root_.string().size());
  }
  static std::string Name(PathFault fault) {
    switch (fault) {
      case PathFault::none:
        return "none";
      case PathFault::badFileName:
        return "bad file name";
      case PathFault::diskNotReady:
        return "disk not ready";
      case PathFault::pathNotFound:
        return "path not found";
    }
    return "?";
  }

  fs::path root_;
  std::unique_ptr<HostFileSystem> hostFiles_ = testing::MakeRealFileSystem();
  DosPaths paths_{*hostFiles_};
};

TEST_F(DosPathsTest, PathFormsNameTheSameFile) {
  ASSERT_TRUE(paths_.MapDrive('D', root_.string() + "/", "\\PAF"));  // a trailing "/" is dropped
  const char* paths[] = {
      "C:\\PAF\\DATA\\INDIV2.DAT",
      "c:\\paf\\data\\indiv2.dat",  // names found without regard to case
      "C:/PAF/DATA/INDIV2.DAT",     // both separators
      "\\PAF\\DATA/INDIV2.DAT",     // root of the current drive
      "PAF\\DATA\\INDIV2.DAT",      // relative to its current directory
      "C:\\PAF\\.\\DATA\\..\\DATA\\INDIV2.DAT",
      "C:\\..\\..\\PAF\\DATA\\INDIV2.DAT",  // ".." stops at the drive's root
      "D:DATA\\INDIV2.DAT",                 // drive letter alone: its current directory
      "D:\\PAF\\DATA\\INDIV2.DAT",
      "d:..\\PAF\\DATA\\INDIV2.DAT",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Resolve(path), "/PAF/DATA/INDIV2.DAT");
  }
}

TEST_F(DosPathsTest, CurrentDirectoryOfADrive) {
  fs::create_directories(root_ / "PAF" / "DATA" / "OLD");
  ASSERT_TRUE(paths_.MapDrive('a', root_.string(), "PAF/./DATA/OLD/../"));
  EXPECT_EQ(Resolve("A:INDIV2.DAT"), "/PAF/DATA/INDIV2.DAT");
  ASSERT_TRUE(paths_.SetCurrentDrive('a'));
  EXPECT_EQ(Resolve("INDIV2.DAT"), "/PAF/DATA/INDIV2.DAT");
  EXPECT_EQ(Resolve("\\PAF"), "/PAF");
  EXPECT_FALSE(paths_.MapDrive('1', root_.string(), "\\"));
  EXPECT_FALSE(paths_.SetCurrentDrive('['));
}

// The name as asked when the host has it so; else the least of the entries that match in
// another case, whatever the directory's order; else the name as asked, for a file to be made.
TEST_F(DosPathsTest, NamesInAnotherCase) {
  Put("PAF/DATA/marr2.dat");
  Put("PAF/DATA/Marr2.dat");
  fs::create_directories(root_ / "PAF" / "data");
  struct Case {
    const char* path;
    const char* found;
  } cases[] = {
      {"PAF\\DATA\\INDIV2.DAT", "/PAF/DATA/INDIV2.DAT"},
      {"PAF\\data\\INDIV2.DAT", "/PAF/data/INDIV2.DAT"},  // exact directory, though empty
      {"paf\\Data\\indiv2.dat", "/PAF/DATA/INDIV2.DAT"},  // least: "DATA" before "data"
      {"PAF\\DATA\\MARR2.DAT", "/PAF/DATA/Marr2.dat"},
      {"PAF\\DATA\\marr2.dat", "/PAF/DATA/marr2.dat"},
      {"PAF\\DATA\\Name2.dat", "/PAF/DATA/Name2.dat"},  // not there: as asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Resolve(c.path), c.found);
  }
}

TEST_F(DosPathsTest, PathsThatNameNoFile) {
  Put("PAF/FILE");
  using enum DosPaths::NameUse;
  struct Case {
    std::string_view path;
    DosPaths::NameUse use;
    const char* fault;
  } cases[] = {
      {"C:\\NOWHERE\\INDIV2.DAT", File, "path not found"},
      {"C:\\PAF\\NOWHERE\\DATA\\INDIV2.DAT", File, "path not found"},
      {"C:\\PAF\\FILE\\INDIV2.DAT", File, "path not found"},  // through a file
      {"A:INDIV2.DAT", File, "disk not ready"},
      {"C:\\PAF\\DATA\\", File, "bad file name"},
      {"C:", File, "bad file name"},
      {"", File, "bad file name"},
      {"\\", File, "bad file name"},
      {"C:\\PAF\\*.DAT", File, "bad file name"},
      {"PRINT?.DAT", File, "bad file name"},
      {"C:\\PAF\\A:B", File, "bad file name"},
      {"1:\\INDIV2.DAT", File, "bad file name"},
      {std::string_view("C:\\PAF\\A\0B", 9), File, "bad file name"},
      {"C:\\PAF\\A\tB", File, "bad file name"},
      {"*\\INDIV2.DAT", Pattern, "bad file name"},  // wildcards only in the last name
      {"PAF\\DATA\\*.DAT", Pattern, "/PAF/DATA/*.DAT"},
      {"PAF\\NOWHERE\\*.DAT", Pattern, "path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path));
    EXPECT_EQ(Resolve(c.path, c.use), c.fault);
  }
  EXPECT_FALSE(fs::exists(root_ / "NOWHERE"));
}

TEST_F(DosPathsTest, RemembersOnlyANameFoundInAnotherCase) {
  Put("PAF/DATA/name2.dat");
  ASSERT_EQ(Resolve("PAF\\DATA\\INDIV2.DAT"), "/PAF/DATA/INDIV2.DAT");
  paths_.Remember();  // found as asked: nothing to remember
  EXPECT_EQ(paths_.FoundEarlier(), nullptr);

  ASSERT_EQ(Resolve("PAF\\DATA\\NAME2.DAT"), "/PAF/DATA/name2.dat");
  paths_.Remember();
  ASSERT_NE(paths_.FoundEarlier(), nullptr);
  EXPECT_EQ(*paths_.FoundEarlier(), (root_ / "PAF/DATA/name2.dat").string());
  ASSERT_EQ(paths_.Form("\\PAF\\DATA\\NAME2.DAT", DosPaths::NameUse::File), PathFault::none);
  EXPECT_NE(paths_.FoundEarlier(), nullptr);  // the same host path, however written
  paths_.Forget();
  EXPECT_EQ(paths_.FoundEarlier(), nullptr);
}

}  // namespace
}  // namespace qm
