// DosFiles over the real POSIX file system in a temporary directory, with a counting layer in
// between so the tests can see which host calls a request costs. Which host file a DOS path
// names is tested in dos_paths_test.cc.
#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/run_error.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/real_file_system.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

class CountingHost final : public Host {
 public:
  void OnKeyPoll() override {}
  void OnWork() override { ++work; }
  int work = 0;
};

class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() {
    root_ = fs::temp_directory_path() / ("quillmark-dos-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "PAF" / "DATA");
    Put("PAF/DATA/INDIV2.DAT", "0123456789");
    files_.MapDrive('C', root_.string(), "\\");
    files_.SetCurrentDrive('C');
  }
  ~DosFilesTest() override {
    files_.CloseAll();
    fs::remove_all(root_);
  }

  void Put(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) {
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Read(std::string_view path, int64_t offset = 0, size_t length = 4,
                   DosFiles::Missing missing = DosFiles::Missing::Fails) {
    std::vector<uint8_t> buffer(length, 0xEE);
    size_t got = files_.ReadAt(path, offset, buffer, missing);
    return std::string(buffer.begin(), buffer.begin() + static_cast<long>(got));
  }
  // The failure's message, or what the error stream says of it.
  std::string ErrorOf(const std::function<void()>& action, bool detail = false) {
    try {
      action();
    } catch (const RunError& error) {
      return detail ? error.detail() : error.what();
    }
    return "(no error)";
  }
  std::string DetailOf(const std::function<void()>& action) { return ErrorOf(action, true); }
  std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  std::unique_ptr<HostFileSystem> realFiles_ = testing::MakeRealFileSystem();
  testing::FakeFileSystem hostFiles_{*realFiles_};  // counts the calls
  CountingHost host_;
  DosFiles files_{hostFiles_, host_};
};

TEST_F(DosFilesTest, ReadsByPositionWithShortReadsPastTheEnd) {
  EXPECT_EQ(Read("\\PAF\\DATA\\INDIV2.DAT", 0, 10), "0123456789");
  EXPECT_EQ(Read("\\PAF\\DATA\\INDIV2.DAT", 8, 4), "89");
  EXPECT_EQ(Read("\\PAF\\DATA\\INDIV2.DAT", 10, 4), "");
  EXPECT_EQ(Read("\\PAF\\DATA\\INDIV2.DAT", 1'000'000, 4), "");
  EXPECT_EQ(Get("PAF/DATA/INDIV2.DAT"), "0123456789");
  EXPECT_EQ(ErrorOf([&] { Read("\\PAF\\DATA\\INDIV2.DAT", -1); }), "Bad record number");
}

TEST_F(DosFilesTest, ExactNameCostsOneOpenReadAndCloseEachTime) {
  hostFiles_.ResetCounts();
  for (int i = 0; i < 3; ++i) Read("C:\\PAF\\DATA\\INDIV2.DAT");
  EXPECT_EQ(hostFiles_.counts().opens, 3);
  EXPECT_EQ(hostFiles_.counts().reads, 3);
  EXPECT_EQ(hostFiles_.counts().closes, 3);
  EXPECT_EQ(hostFiles_.counts().directoryScans + hostFiles_.counts().directoryTests, 0);
  EXPECT_EQ(host_.work, 3);
}

TEST_F(DosFilesTest, NameInAnotherCaseIsSearchedForOnlyOnce) {
  Put("PAF/DATA/name2.dat", "abcd");
  EXPECT_EQ(Read("c:\\paf\\data\\NAME2.DAT"), "abcd");
  hostFiles_.ResetCounts();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read("c:\\paf\\data\\NAME2.DAT"), "abcd");
  EXPECT_EQ(hostFiles_.counts().directoryScans, 0);
  EXPECT_EQ(hostFiles_.counts().opens, 6);  // the name as asked, then the name found
  // The file goes away: the name found earlier is not trusted blindly.
  fs::remove(root_ / "PAF/DATA/name2.dat");
  EXPECT_EQ(ErrorOf([&] { Read("c:\\paf\\data\\NAME2.DAT"); }), "File not found");
  EXPECT_EQ(Names(root_ / "PAF" / "DATA"), (std::vector<std::string>{"INDIV2.DAT"}));
}

// A file in none of the directory's letter cases, or a link to nothing, fails or reads as
// empty as the caller asks, and nothing is created, not even a link's target.
TEST_F(DosFilesTest, MissingFileFailsOrReadsEmptyAndIsNeverCreated) {
  fs::create_symlink(root_ / "nowhere", root_ / "PAF/DATA/NAME2.DAT");
  for (const char* path : {"c:\\paf\\data\\Marr2.dat", "C:\\PAF\\DATA\\NAME2.DAT"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ErrorOf([&] { Read(path); }), "File not found");
    EXPECT_EQ(Read(path, 0, 4, DosFiles::Missing::ReadsEmpty), "");
    EXPECT_EQ(Read(path, 280, 4, DosFiles::Missing::ReadsEmpty), "");
  }
  EXPECT_EQ(Names(root_ / "PAF" / "DATA"), (std::vector<std::string>{"INDIV2.DAT", "NAME2.DAT"}));
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
  // A missing directory is not a missing file.
  EXPECT_EQ(ErrorOf([&] { Read("C:\\NOWHERE\\MARR2.DAT", 0, 4, DosFiles::Missing::ReadsEmpty); }),
            "Path not found");
}

// A directory that may be entered and written but not listed: a record file named in another
// case cannot be found there, and must not be created beside it.
TEST_F(DosFilesTest, RecordFileInADirectoryThatCannotBeListed) {
  Put("PAF/DATA/marr2.dat", "abcd");
  hostFiles_.listError = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(Read("C:\\PAF\\DATA\\INDIV2.DAT"), "0123");  // the name as asked opens at once
  EXPECT_EQ(ErrorOf([&] { Read("C:\\PAF\\DATA\\MARR2.DAT"); }), "Permission denied");
  hostFiles_.listError.clear();
  EXPECT_EQ(Names(root_ / "PAF" / "DATA"), (std::vector<std::string>{"INDIV2.DAT", "marr2.dat"}));
}

// Each way a path names no file has its message; which paths those are is dos_paths_test's.
// The message, and beside it for the error stream the path as given, in UTF-8: for a missing
// directory the directory.
TEST_F(DosFilesTest, ReadFailuresGiveDosMessages) {
  struct Case {
    const char* path;
    const char* message;
    const char* detail;
  } cases[] = {
      {"C:\\NOWHERE\\INDIV2.DAT", "Path not found", "Path not found: C:\\NOWHERE"},
      {"C:\\PAF\\NOWHERE\\INDIV2.DAT", "Path not found", "Path not found: C:\\PAF\\NOWHERE"},
      {"nowhere/indiv2.dat", "Path not found", "Path not found: nowhere"},
      {"C:\\PAF\\MARR2.DAT", "File not found", "File not found: C:\\PAF\\MARR2.DAT"},
      {"\\G\x82N\\INDIV2.DAT", "Path not found", "Path not found: \\G\u00e9N"},
      {"A:INDIV2.DAT", "Disk not ready", "Disk not ready: A:INDIV2.DAT"},
      {"C:\\PAF\\DATA", "Path/File access error",
       "Path/File access error: C:\\PAF\\DATA"},  // a directory
      {"C:\\PAF\\DATA\\", "Bad file name", "Bad file name: C:\\PAF\\DATA\\"},
      {"C:\\PAF\\*.DAT", "Bad file name", "Bad file name: C:\\PAF\\*.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorOf([&] { Read(c.path); }), c.message);
    EXPECT_EQ(DetailOf([&] { Read(c.path); }), c.detail);
  }
  EXPECT_FALSE(fs::exists(root_ / "NOWHERE"));
  EXPECT_EQ(Names(root_ / "PAF"), (std::vector<std::string>{"DATA"}));
  EXPECT_EQ(ErrorOf([&] { files_.MapDrive('1', root_.string()); }), "Bad file name");
  EXPECT_EQ(ErrorOf([&] { files_.SetCurrentDrive('1'); }), "Bad file name");
}

TEST_F(DosFilesTest, OutputIsCreatedOrReplacedAndWritten) {
  DosFiles::Handle handle = files_.CreateOutput("C:\\PAF\\Report.txt");
  files_.Write(handle, "line one\r\n");
  files_.Write(handle, std::string("\x0c\x12", 2));
  files_.Close(handle);
  EXPECT_EQ(Get("PAF/Report.txt"), "line one\r\n\x0c\x12");

  // An existing file of the name in another case is replaced, not joined by a second file.
  handle = files_.CreateOutput("paf\\REPORT.TXT");
  files_.Write(handle, "new");
  files_.Close(handle);
  EXPECT_EQ(Names(root_ / "PAF"), (std::vector<std::string>{"DATA", "Report.txt"}));
  EXPECT_EQ(Get("PAF/Report.txt"), "new");

  EXPECT_EQ(ErrorOf([&] { files_.Write(handle, "late"); }), "Bad file number");
  EXPECT_EQ(ErrorOf([&] { files_.Close(handle); }), "Bad file number");
}

TEST_F(DosFilesTest, CloseAllClosesWhatIsOpen) {
  DosFiles::Handle first = files_.CreateOutput("ONE.TXT");
  files_.Write(first, "1");
  files_.CreateOutput("TWO.TXT");
  files_.CloseAll();
  EXPECT_EQ(Get("ONE.TXT"), "1");
  EXPECT_EQ(ErrorOf([&] { files_.Write(first, "x"); }), "Bad file number");
}

TEST_F(DosFilesTest, OutputFailuresGiveDosMessages) {
  EXPECT_EQ(ErrorOf([&] { files_.CreateOutput("C:\\NOWHERE\\PRINT.DAT"); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { files_.CreateOutput("C:\\PAF\\DATA"); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { files_.CreateOutput("C:\\PAF\\"); }), "Bad file name");
  EXPECT_EQ(ErrorOf([&] { files_.CreateOutput("PRINT?.DAT"); }), "Bad file name");
  EXPECT_EQ(ErrorOf([&] { files_.CreateOutput("B:PRINT.DAT"); }), "Disk not ready");
  if (fs::exists("/dev/full")) {
    files_.MapDrive('D', "/dev");
    DosFiles::Handle handle = files_.CreateOutput("D:\\full");
    EXPECT_EQ(DetailOf([&] { files_.Write(handle, "x"); }), "Disk full: D:\\full");
  }
  EXPECT_EQ(DetailOf([&] { files_.CreateOutput("C:\\NOWHERE\\PRINT.DAT"); }),
            "Path not found: C:\\NOWHERE");
}

// The database's files are named as the program names them; the report may name them in any
// case. Nothing is opened for writing, so nothing changes.
TEST_F(DosFilesTest, AProtectedFileIsNeverAnOutputFile) {
  Put("PAF/DATA/name2.dat", "names");
  files_.ProtectFromOutput("C:\\PAF\\DATA\\NAME2.DAT");
  files_.ProtectFromOutput("C:\\PAF\\DATA\\MARR2.DAT");  // missing: its name is kept free
  for (const char* name :
       {"C:\\PAF\\DATA\\NAME2.DAT", "c:/paf/data/Name2.Dat", "C:\\PAF\\DATA\\marr2.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { files_.CreateOutput(name); }), "Permission denied");
  }
  EXPECT_EQ(Get("PAF/DATA/name2.dat"), "names");
  // A file once read as records is kept so too.
  EXPECT_EQ(Read("C:\\PAF\\DATA\\INDIV2.DAT"), "0123");
  EXPECT_EQ(ErrorOf([&] { files_.CreateOutput("\\paf\\data\\indiv2.dat"); }), "Permission denied");
  EXPECT_EQ(Get("PAF/DATA/INDIV2.DAT"), "0123456789");
  EXPECT_EQ(Names(root_ / "PAF" / "DATA"), (std::vector<std::string>{"INDIV2.DAT", "name2.dat"}));
  files_.Close(files_.CreateOutput("C:\\PAF\\DATA\\PRINT.DAT"));  // any other name
}

TEST_F(DosFilesTest, FindFirstMatchesAsDos) {
  Put("PRINT.DAT", "");
  Put("notes", "");
  Put(".hidden", "");
  Put(".Profile.DAT", "");
  fs::create_directories(root_ / "Sub");
  struct Case {
    const char* pattern;
    uint16_t attributes;
    bool found;
  } cases[] = {
      {"PRINT.DAT", 0x10, true},
      {"print.dat", 0x10, true},
      {"C:\\PRINT.DAT", 0, true},
      {"PAF\\..\\PRINT.DAT", 0x10, true},
      {"PRINT.*", 0x10, true},
      {"P*.DAT", 0x10, true},
      {"*.*", 0x10, true},
      {"PRINT.DA?", 0x10, true},
      {"PRINT?.DAT", 0x10, true},  // "?" matches nothing at the end of the name
      {"PRINT.DAT?", 0x10, true},  // ... and of the extension
      {"PR?NT.DAT", 0x10, true},
      {"PRINT.D?", 0x10, false},
      {"P?.DAT", 0x10, false},
      {"PRIN?T.DAT", 0x10, false},  // "?" takes the T; the name has no second T
      {"*.TXT", 0x10, false},
      {"PRINT", 0x10, false},
      {"NOTES", 0, true},
      {"*", 0, true},  // "*" alone: names without an extension
      {"NOTES.*", 0, true},
      {"NOTES.", 0, true},
      {"sub", 0x10, true},
      {"sub", 0, false},  // a directory needs the directory attribute
      {"S*", 0x10, true},
      {"PAF\\DATA\\INDIV2.DAT", 0x10, true},
      {"PAF\\DATA\\*.DAT", 0x10, true},
      {"paf\\data\\.", 0x10, true},
      {".hidden", 0x10, false},  // names beginning with "." are hidden
      {"*.HIDDEN", 0x10, false},
      {"?PROFILE.DAT", 0x10, false},
      {"MISSING.DAT", 0x10, false},
      {"NOWHERE\\PRINT.DAT", 0x10, false},
      {"*\\PRINT.DAT", 0x10, false},
      {"A:PRINT.DAT", 0x10, false},
      {"", 0x10, false},
      {"C:", 0x10, false},
      {"\\", 0x10, false},
      {"SUB\\", 0x10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(files_.FindFirst(c.pattern, c.attributes), c.found);
  }
}

}  // namespace
}  // namespace qm
