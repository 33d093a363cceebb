// The POSIX file system against the files an attacker puts where a database or a report belongs:
// FIFOs and sockets (refused without waiting), dangling links (never followed to create a file),
// and the database's own files under other names (never opened for writing).
#include "host/files/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::WriteTestFile;

const std::error_code kNotAFile = std::make_error_code(std::errc::operation_not_supported);
const std::error_code kDenied = std::make_error_code(std::errc::permission_denied);

class PosixFileSystemTest : public ::testing::Test {
 protected:
  PosixFileSystemTest() {
    root_ =
        fs::temp_directory_path() / ("quillmark-posix-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~PosixFileSystemTest() override {
    if (socket_ >= 0) ::close(socket_);
    fs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  void MakeFifo(const std::string& name) { ASSERT_EQ(::mkfifo(Path(name).c_str(), 0666), 0); }
  void MakeSocket(const std::string& name) {
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Path(name);
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(socket_, 1), 0);
  }

  std::error_code OpenForReading(const std::string& name) {
    HostFileSystem::Handle handle = -1;
    std::error_code error = files_.OpenForReading(Path(name), handle);
    if (!error) files_.Close(handle);
    return error;
  }
  std::error_code CreateForWriting(const std::string& name) {
    HostFileSystem::Handle handle = -1;
    std::error_code error = files_.CreateForWriting(Path(name), handle);
    if (!error) files_.Close(handle);
    return error;
  }

  fs::path root_;
  PosixFileSystem files_;
  int socket_ = -1;
};

// Neither the open nor anything after it waits for the other end of a FIFO; a test that hangs
// here has found the fault.
TEST_F(PosixFileSystemTest, PipesAndSocketsAreRefusedWithoutWaiting) {
  MakeFifo("fifo");
  MakeSocket("socket");
  fs::create_symlink(root_ / "fifo", root_ / "link-to-fifo");
  for (const std::string name : {"fifo", "socket", "link-to-fifo"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenForReading(name), kNotAFile);
    EXPECT_EQ(CreateForWriting(name), kNotAFile);  // a FIFO without a reader
  }
  // A FIFO that something reads is refused as a report file too, and gets nothing.
  const int reader = ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(CreateForWriting("fifo"), kNotAFile);
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0);
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(root_ / "fifo"));
}

// A record file is read whole whatever O_NONBLOCK says (it stays on: a regular file never
// waits); a report file is written without it.
TEST_F(PosixFileSystemTest, RegularFilesAreReadAndWrittenAsUsual) {
  WriteTestFile(root_ / "INDIV2.DAT", "0123456789");
  HostFileSystem::Handle handle = -1;
  ASSERT_FALSE(files_.OpenForReading(Path("INDIV2.DAT"), handle));
  char buffer[4];
  size_t got = 0;
  EXPECT_FALSE(files_.ReadAt(handle, 3, buffer, sizeof buffer, got));
  EXPECT_EQ(std::string(buffer, got), "3456");
  files_.Close(handle);

  ASSERT_FALSE(files_.CreateForWriting(Path("REPORT.TXT"), handle));
  EXPECT_EQ(::fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(files_.Write(handle, "line\r\n", 6));
  files_.Close(handle);
  EXPECT_EQ(ReadTestFile(root_ / "REPORT.TXT"), "line\r\n");
}

TEST_F(PosixFileSystemTest, AMissingRecordFileIsNeverCreated) {
  EXPECT_EQ(OpenForReading("NAME2.DAT"), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(root_ / "NAME2.DAT"));

  // A dangling link is missing too: its target is not created, wherever it points.
  fs::create_directories(root_ / "elsewhere");
  fs::create_symlink(root_ / "elsewhere" / "new", root_ / "INDIV2.DAT");
  EXPECT_EQ(OpenForReading("INDIV2.DAT"), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "new"));
  EXPECT_TRUE(fs::is_symlink(root_ / "INDIV2.DAT"));

  // A link to a file that exists is read as the file.
  WriteTestFile(root_ / "elsewhere" / "new", "records");
  EXPECT_FALSE(OpenForReading("INDIV2.DAT"));
}

// A record file is never opened for writing, by whatever name reaches it: the path itself, a
// hard link, a symbolic link. A file named to ProtectFromWriting is kept so before any read,
// and a name given to it while nothing is there is never made by a writer, in any letter case.
TEST_F(PosixFileSystemTest, DatabaseFilesAreNeverOpenedForWriting) {
  WriteTestFile(root_ / "INDIV2.DAT", "individuals");
  WriteTestFile(root_ / "NAME2.DAT", "names");
  WriteTestFile(root_ / "PRINT.DAT", "an old report");
  fs::create_hard_link(root_ / "INDIV2.DAT", root_ / "hard-link");
  fs::create_symlink(root_ / "INDIV2.DAT", root_ / "symbolic-link");
  fs::create_symlink(root_ / "NAME2.DAT", root_ / "names-link");
  ASSERT_FALSE(OpenForReading("INDIV2.DAT"));
  files_.ProtectFromWriting(Path("NAME2.DAT"));
  files_.ProtectFromWriting(Path("MARR2.DAT"));  // a database without marriages

  for (const std::string name : {"INDIV2.DAT", "hard-link", "symbolic-link", "NAME2.DAT",
                                 "names-link", "MARR2.DAT", "marr2.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CreateForWriting(name), kDenied);
  }
  EXPECT_EQ(ReadTestFile(root_ / "INDIV2.DAT"), "individuals");
  EXPECT_EQ(ReadTestFile(root_ / "NAME2.DAT"), "names");
  EXPECT_FALSE(fs::exists(root_ / "MARR2.DAT"));
  EXPECT_FALSE(fs::exists(root_ / "marr2.dat"));

  // Other files are created or replaced as before.
  EXPECT_FALSE(CreateForWriting("PRINT.DAT"));
  EXPECT_EQ(ReadTestFile(root_ / "PRINT.DAT"), "");
  EXPECT_FALSE(CreateForWriting("MISSING.DAT"));
  EXPECT_TRUE(fs::exists(root_ / "MISSING.DAT"));
}

// What the printer asks before it writes a file: the database's files by any link, and the
// names in the database's directory that the program would find as its files, the missing
// marriage file's too; nothing else.
TEST_F(PosixFileSystemTest, GuardsTheDatabaseFromThePrinter) {
  fs::create_directories(root_ / "db");
  fs::create_directories(root_ / "out");
  WriteTestFile(root_ / "db" / "INDIV2.DAT", "individuals");
  WriteTestFile(root_ / "db" / "name2.dat", "names");
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "name2.dat"}) {
    files_.ProtectFromWriting(Path(std::string("db/") + name));
  }
  fs::create_symlink(root_ / "db" / "INDIV2.DAT", root_ / "out" / "list.pdf");
  fs::create_symlink("../db/marr2.dat", root_ / "out" / "dangling.pdf");
  fs::create_symlink(root_ / "out" / "list.pdf", root_ / "out" / "chain");
  fs::create_hard_link(root_ / "db" / "name2.dat", root_ / "out" / "copy");
  fs::create_symlink(root_ / "db", root_ / "db-link");
  const struct {
    const char* path;
    bool guarded;
  } cases[] = {
      {"db/INDIV2.DAT", true},    {"db/indiv2.dat", true},      {"db/Marr2.Dat", true},
      {"db/NAME2.DAT", true},     {"db-link/indiv2.dat", true}, {"out/list.pdf", true},
      {"out/dangling.pdf", true}, {"out/chain", true},          {"out/copy", true},
      {"db/list.pdf", false},     {"out/indiv2.dat", false},    {"db/INDIV2.DAT.pdf", false},
      {"out/new.pdf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files_.Guards(Path(c.path)), c.guarded);
  }
  const int descriptor = ::open(Path("out/copy").c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  EXPECT_TRUE(files_.GuardsOpenFile(descriptor));
  ::close(descriptor);
}

// A name is looked at by its first read only, and what is put in its place later is still
// refused at once: a FIFO by its pread, a socket by its open.
TEST_F(PosixFileSystemTest, ANameReadBeforeStillRefusesWhatReplacesIt) {
  const auto read = [&](const std::string& name) {
    HostFileSystem::Handle handle = -1;
    std::error_code error = files_.OpenForReading(Path(name), handle);
    if (error) return error;
    char buffer[4];
    size_t got = 0;
    error = files_.ReadAt(handle, 0, buffer, sizeof buffer, got);
    files_.Close(handle);
    return error;
  };
  const std::function<void()> replacements[] = {
      [&] { MakeFifo("INDIV2.DAT"); },
      [&] { MakeSocket("INDIV2.DAT"); },
  };
  for (const auto& replace : replacements) {
    WriteTestFile(root_ / "INDIV2.DAT", "individuals");
    ASSERT_FALSE(read("INDIV2.DAT"));
    fs::remove(root_ / "INDIV2.DAT");
    replace();
    EXPECT_EQ(read("INDIV2.DAT"), kNotAFile);
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    fs::remove(root_ / "INDIV2.DAT");
  }

  // Each time the database is chosen again (its files protected), the file at each name is
  // looked at and protected by the next read.
  WriteTestFile(root_ / "INDIV2.DAT", "individuals");
  fs::create_hard_link(root_ / "INDIV2.DAT", root_ / "first-link");
  files_.ProtectFromWriting(Path("MARR2.DAT"));
  ASSERT_FALSE(read("INDIV2.DAT"));
  fs::remove(root_ / "INDIV2.DAT");
  WriteTestFile(root_ / "INDIV2.DAT", "another family");
  fs::create_hard_link(root_ / "INDIV2.DAT", root_ / "second-link");
  files_.ProtectFromWriting(Path("MARR2.DAT"));
  ASSERT_FALSE(read("INDIV2.DAT"));
  EXPECT_EQ(CreateForWriting("first-link"), kDenied);
  EXPECT_EQ(CreateForWriting("second-link"), kDenied);
  EXPECT_EQ(ReadTestFile(root_ / "INDIV2.DAT"), "another family");
}

// A device keeps O_NONBLOCK: one with nothing to give fails at once instead of waiting.
TEST_F(PosixFileSystemTest, DevicesAreReadWithoutWaiting) {
  if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  fs::create_symlink("/dev/null", root_ / "INDIV2.DAT");
  HostFileSystem::Handle handle = -1;
  ASSERT_FALSE(files_.OpenForReading(Path("INDIV2.DAT"), handle));
  EXPECT_NE(::fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
  files_.Close(handle);
}

}  // namespace
}  // namespace qm
