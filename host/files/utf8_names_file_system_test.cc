// DosFiles over Utf8NamesFileSystem over the real POSIX file system, in a temporary directory:
// DOS names in code page 437 reach the UTF-8 names on disk and back.
#include "host/files/utf8_names_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/files/posix_file_system.h"
#include "platform/dos_files.h"
#include "platform/run_error.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::WriteTestFile;

// Checks Utf8NameToCp437 alone, without a file system. The rows expecting nullopt are refused
// either inside NextUtf8 (malformed text) or after it, when the decoded character has no code or a
// code below 32.
TEST(Utf8NamesTest, HostNamesInCodePage437) {
  struct Case {
    const char* what;
    std::string host;
    std::optional<std::string> dos;
  };
  // Literals are split where a letter follows a hex escape, because the escape takes every hex
  // digit after it: "\xa9" directly before "alogie" would swallow the a. Worked rows: E2 95 94
  // decodes to U+2554, code C9; C1 is refused as a lead byte; ED A0 80 decodes to D800, inside the
  // surrogate range.
  const Case cases[] = {
      {"ASCII as it is", "INDIV2.DAT", "INDIV2.DAT"},
      {"accented letters",
       "G\xc3\xa9n\xc3\xa9"
       "alogie",
       "G\x82n\x82"
       "alogie"},
      {"capital and small accents differ",
       "\xc3\x89"
       "cole \xc3\xa9t\xc3\xa9",
       "\x90"
       "cole \x82t\x82"},
      {"box drawing and Greek", "\xe2\x95\x94\xce\xb1", "\xc9\xe0"},
      {"outside code page 437",
       "\xc5\x81\xc3\xb3"
       "d\xc5\xba",
       std::nullopt},  // Łódź
      {"the euro sign", "x\xe2\x82\xac", std::nullopt},
      {"a combining accent", "e\xcc\x81", std::nullopt},
      {"the glyph of a control code", "\xe2\x98\xba", std::nullopt},  // ☺, code 1
      {"a control character", "a\tb", std::nullopt},
      {"Latin-1, not UTF-8", "caf\xe9", std::nullopt},
      {"an overlong form", "\xc1\x81", std::nullopt},
      {"a sequence cut short", "ab\xc3", std::nullopt},
      {"a surrogate", "\xed\xa0\x80", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing optionals keeps a refused name (nullopt) distinct from an empty converted one.
    EXPECT_EQ(Utf8NameToCp437(c.host), c.dos);
  }
}

// Gives each test its own directory, mapped as drive C. Requests pass from files through names to
// posix, while the tests prepare and inspect the disk directly with UTF-8 paths, so both ends of
// the conversion are checked independently.
class Utf8NamesFileSystemTest : public ::testing::Test {
 protected:
  Utf8NamesFileSystemTest() {
    // The process id and test name keep tests running in parallel out of each other's directories.
    root = fs::temp_directory_path() /
           ("quillmark-utf8-names-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // This root is not given to names.AddRoot, so HostPath converts its bytes too. That leaves it
    // unchanged only while the temporary path is plain ASCII.
    files.MapDrive('C', root.string());
  }
  ~Utf8NamesFileSystemTest() override {
    // The error_code overload reports a failed cleanup without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::string Read(std::string_view path) {
    // Only the first 16 bytes are read, so contents compared through Read must fit; the longest
    // here, "marriages", has 9.
    std::array<uint8_t, 16> buffer{};
    const size_t length = files.ReadAt(path, 0, buffer);
    return std::string(buffer.begin(), buffer.begin() + static_cast<long>(length));
  }

  // What a request fails with, or "" when it succeeds.
  template <typename Request>
  static std::string FailureOf(Request request) {
    // Only RunError becomes text. Another exception type escapes and fails the test.
    try {
      request();
    } catch (const RunError& error) {
      return error.what();
    }
    return "";
  }

  fs::path root;
  // Declaration order matters: names refers to posix, and files is built on names and host, so
  // each must exist before its user and outlive it.
  PosixFileSystem posix;
  Utf8NamesFileSystem names{posix};
  IdleHost host;
  DosFiles files{names, host};
};

TEST_F(Utf8NamesFileSystemTest, FindsHostNamesByTheirCodePage437Names) {
  WriteTestFile(root /
                    "G\xc3\xa9n\xc3\xa9"
                    "alogie" /
                    "Smith" / "INDIV2.DAT",
                "smith");
  WriteTestFile(root /
                    "\xc3\x89"
                    "cole" /
                    "indiv2.dat",
                "ecole");
  struct Case {
    const char* what;
    std::string path;
    std::string read;  // the bytes, or the failure
  };
  // Byte 82 becomes U+00E9, C3 A9 on disk. Case folding covers a to z only, so 82 (é) and 90 (É)
  // stay different names.
  const Case cases[] = {
      {"as on disk",
       "\\G\x82n\x82"
       "alogie\\Smith\\INDIV2.DAT",
       "smith"},
      {"a to z in another case",
       "\\G\x82N\x82"
       "ALOGIE\\SMITH\\indiv2.dat",
       "smith"},
      {"a capital accent as on disk",
       "\\\x90"
       "cole\\INDIV2.DAT",
       "ecole"},
      {"\xc3\xa9 is not \xc3\x89",
       "\\\x82"
       "cole\\INDIV2.DAT",
       "Path not found"},
      {"an unaccented name is another name", "\\Genealogie\\Smith\\INDIV2.DAT", "Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got;
    const std::string failure = FailureOf([&] { got = Read(c.path); });
    // got stays empty when Read throws, so one comparison covers both the contents and the failure
    // text.
    EXPECT_EQ(failure.empty() ? got : failure, c.read);
  }
  EXPECT_TRUE(
      files.FindFirst("\\G\x82N\x82"
                      "ALOGIE",
                      0x10));
  // Each ? stands for one code page 437 byte. The directory name is 10 such bytes but 12 in UTF-8,
  // so this matches only because listed names are converted before matching.
  EXPECT_TRUE(files.FindFirst("\\G?N?ALOGIE", 0x10));
  EXPECT_TRUE(
      files.FindFirst("\\G\x82N\x82"
                      "ALOGIE\\SMITH\\*.DAT",
                      0));
}

TEST_F(Utf8NamesFileSystemTest, CreatesFilesUnderUtf8Names) {
  fs::create_directories(root /
                         "G\xc3\xa9n\xc3\xa9"
                         "alogie");
  // The existing directory is found despite its different letter case, while the new file keeps
  // the spelling given here.
  const DosFiles::Handle report = files.CreateOutput(
      "\\G\x82N\x82"
      "ALOGIE\\Geburtstage-\x82.txt");
  files.Write(report, "list");
  files.Close(report);
  EXPECT_EQ(ReadTestFile(root /
                         "G\xc3\xa9n\xc3\xa9"
                         "alogie" /
                         "Geburtstage-\xc3\xa9.txt"),
            "list");
  // Found again by its code page 437 name, as the overwrite question looks for it.
  EXPECT_TRUE(
      files.FindFirst("\\g\x82n\x82"
                      "alogie\\GEBURTSTAGE-\x82.TXT",
                      0));

  // A record file in an accented directory is read there; a missing one is not made.
  WriteTestFile(root /
                    "G\xc3\xa9n\xc3\xa9"
                    "alogie" /
                    "MARR2.DAT",
                "marriages");
  EXPECT_EQ(Read("\\G\x82n\x82"
                 "alogie\\marr2.dat"),
            "marriages");
  // With the directory present and only the last name missing, the failure is "File not found",
  // not "Path not found".
  EXPECT_EQ(FailureOf([&] {
              Read(
                  "\\G\x82n\x82"
                  "alogie\\NAME2.DAT");
            }),
            "File not found");
  EXPECT_FALSE(fs::exists(root /
                          "G\xc3\xa9n\xc3\xa9"
                          "alogie" /
                          "NAME2.DAT"));
}

TEST_F(Utf8NamesFileSystemTest, NamesOutsideCodePage437AreNotSeen) {
  WriteTestFile(root / "Only" /
                    "\xc5\x81\xc3\xb3"
                    "d\xc5\xba" /
                    "INDIV2.DAT",
                "lodz");  // Łódź
  WriteTestFile(root / "Only" / "caf\xe9.txt", "latin-1");
  WriteTestFile(root / "Mixed" /
                    "n\xc3\xa9"
                    ".txt",
                "seen");
  WriteTestFile(root / "Mixed" /
                    "n\xe2\x82\xac"
                    ".txt",
                "euro");
  // Neither is listed, so no wildcard matches anything in Only/ ...
  EXPECT_FALSE(files.FindFirst("\\ONLY\\*.*", 0x10));
  // N?.TXT fits né.txt, with 82 under the ?. The euro name has the same shape, but ListDirectory
  // drops it.
  EXPECT_TRUE(files.FindFirst("\\MIXED\\N?.TXT", 0));
  // ... and no name that the code page can write reaches them, not even the Latin-1 bytes'
  // own code page 437 letters.
  EXPECT_EQ(FailureOf([&] {
              // A2 is ó, the one accented letter of the three that the code page has; plain L and
              // Z replace the others and do not match.
              Read(
                  "\\ONLY\\L\xa2"
                  "DZ\\INDIV2.DAT");
            }),
            "Path not found");
  // Tries the same raw byte, which is Θ in code page 437; the next line tries the same letter, é,
  // which is 82 there.
  EXPECT_FALSE(files.FindFirst("\\ONLY\\CAF\xe9.TXT", 0));
  EXPECT_FALSE(files.FindFirst("\\ONLY\\CAF\x82.TXT", 0));
  // A report named in code page 437 beside them is its own file.
  const DosFiles::Handle report = files.CreateOutput("\\ONLY\\caf\x82.txt");
  files.Close(report);
  // Unchanged contents show that creating the report did not overwrite the Latin-1 file.
  EXPECT_EQ(ReadTestFile(root / "Only" / "caf\xe9.txt"), "latin-1");
  EXPECT_TRUE(fs::exists(root / "Only" / "caf\xc3\xa9.txt"));
}

TEST_F(Utf8NamesFileSystemTest, DriveRootsPassUnchanged) {
  const fs::path lodz = root /
                        "\xc5\x81\xc3\xb3"
                        "d\xc5\xba";  // Łódź, no code page 437 name
  WriteTestFile(lodz /
                    "G\xc3\xa9n\xc3\xa9"
                    "alogie" /
                    "INDIV2.DAT",
                "below");
  // AddRoot strips the trailing slash. HostPath expects a '/' right after the root, so a root
  // stored with its slash would not match the paths below it. Unregistered, the root's bytes would
  // be converted singly, C5 becoming ┼, and name another directory.
  names.AddRoot(lodz.string() + "/");
  files.MapDrive('A', lodz.string());
  EXPECT_EQ(FailureOf([&] { Read("A:\\GENEALOGIE\\INDIV2.DAT"); }), "Path not found");
  // Both rules meet in one path: the root's UTF-8 bytes stay as they are, while 82 below it
  // becomes C3 A9.
  EXPECT_EQ(Read("A:\\G\x82N\x82"
                 "ALOGIE\\INDIV2.DAT"),
            "below");
}

}  // namespace
}  // namespace qm
