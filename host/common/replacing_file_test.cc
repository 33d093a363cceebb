// The file replaced only once complete, made both ways (unnamed where the file system can, and
// named as where it cannot): what the directory holds while it is written, after Commit, after
// it is dropped, and after the process ends in the middle of it.
#include "host/common/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ReadTestFile;
using testing::WriteTestFile;
using NewFile = ReplacingFile::NewFile;

class ReplacingFileTest : public ::testing::Test {
 protected:
  ReplacingFileTest() {
    root_ = fs::temp_directory_path() /
            ("quillmark-replacing-" + std::to_string(std::random_device{}()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    const int probe = ::open(root_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    unnamedFiles_ = probe >= 0;
    if (probe >= 0) ::close(probe);
  }
  ~ReplacingFileTest() override { fs::remove_all(root_); }

  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // The names beside the target that a new file of this kind has while it is written.
  size_t NamesOfNewFile(NewFile kind) const {
    return kind == NewFile::Named || !unnamedFiles_ ? 1 : 0;
  }
  static mode_t Mode(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }

  fs::path root_;
  bool unnamedFiles_ = false;
};

constexpr NewFile kKinds[] = {NewFile::UnnamedFirst, NewFile::Named};

const char* KindName(NewFile kind) { return kind == NewFile::Named ? "named" : "unnamed first"; }

// A new target, one that is there with its own permissions, and one that a link leads to: the
// earlier file stays until Commit, which leaves the new one under the target's name alone.
TEST_F(ReplacingFileTest, TakesTheTargetsNameOnlyAtCommit) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    fs::remove_all(root_);
    fs::create_directories(root_);
    WriteTestFile(root_ / "kept.txt", "earlier");
    ::chmod((root_ / "kept.txt").c_str(), 0640);
    fs::create_symlink("kept.txt", root_ / "link.txt");
    const struct {
      const char* path;
      const char* file;  // where the new text lands
      mode_t mode;
    } cases[] = {{"new.txt", "new.txt", static_cast<mode_t>(0666 & ~mask)},
                 {"kept.txt", "kept.txt", 0640},
                 {"link.txt", "kept.txt", 0640}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      const std::set<std::string> before = Names();
      const std::string earlier = fs::exists(root_ / c.file) ? ReadTestFile(root_ / c.file) : "";
      std::error_code error;
      const auto file = ReplacingFile::Open((root_ / c.path).string(), error, kind);
      ASSERT_TRUE(file) << error.message();
      file->stream() << "the new text of " << c.path;
      ASSERT_TRUE(file->stream().flush());
      EXPECT_EQ(Names().size(), before.size() + NamesOfNewFile(kind));
      if (!earlier.empty()) {
        EXPECT_EQ(ReadTestFile(root_ / c.file), earlier);
      }
      EXPECT_FALSE(file->Commit());
      EXPECT_EQ(ReadTestFile(root_ / c.file), std::string("the new text of ") + c.path);
      EXPECT_EQ(Mode(root_ / c.file), c.mode);
      std::set<std::string> after = before;
      after.insert(c.file);
      EXPECT_EQ(Names(), after);
    }
    EXPECT_TRUE(fs::is_symlink(root_ / "link.txt"));
  }
}

// Dropped uncommitted, whether written through the stream or the descriptor: nothing changes.
TEST_F(ReplacingFileTest, DroppedLeavesTheEarlierFileAndNothingElse) {
  WriteTestFile(root_ / "out.pdf", "earlier");
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    std::error_code error;
    {
      auto file = ReplacingFile::Open((root_ / "out.pdf").string(), error, kind);
      ASSERT_TRUE(file);
      ASSERT_EQ(::write(file->descriptor(), "%PDF-", 5), 5);
    }
    {
      auto file = ReplacingFile::Open((root_ / "out.pdf").string(), error, kind);
      ASSERT_TRUE(file);
      file->stream() << "half a calendar";
    }
    EXPECT_EQ(Names(), std::set<std::string>{"out.pdf"});
    EXPECT_EQ(ReadTestFile(root_ / "out.pdf"), "earlier");
  }
}

// The file system's limit is on the target's name; the names made beside it are short.
TEST_F(ReplacingFileTest, ATargetNameAsLongAsTheFileSystemAllows) {
  const std::string name(255, 'n');
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    for (int time = 0; time < 2; ++time) {  // made, then replaced
      std::error_code error;
      const auto file = ReplacingFile::Open((root_ / name).string(), error, kind);
      ASSERT_TRUE(file) << error.message();
      file->stream() << "text " << time;
      EXPECT_FALSE(file->Commit());
      EXPECT_EQ(ReadTestFile(root_ / name), "text " + std::to_string(time));
    }
    EXPECT_EQ(Names(), std::set<std::string>{name});
  }
}

// A device is written directly, and its write error is Commit's.
TEST_F(ReplacingFileTest, ADeviceIsWrittenDirectly) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::error_code error;
  const auto file = ReplacingFile::Open("/dev/full", error);
  ASSERT_TRUE(file) << error.message();
  file->stream() << std::string(100000, 'x');
  EXPECT_EQ(file->Commit(), std::errc::no_space_on_device);
}

// The process ends in the middle of the write: by a signal the handlers take (the named new
// file is removed first), or by SIGKILL, which an unnamed one alone survives without a trace.
TEST_F(ReplacingFileTest, AnEndingSignalLeavesOnlyTheEarlierFile) {
  const struct {
    NewFile kind;
    int signal;
  } cases[] = {{NewFile::Named, SIGTERM},
               {NewFile::Named, SIGPIPE},
               {NewFile::UnnamedFirst, SIGTERM},
               {NewFile::UnnamedFirst, SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + ", " + ::strsignal(c.signal));
    if (c.signal == SIGKILL && !unnamedFiles_) continue;  // a named file would stay
    WriteTestFile(root_ / "calendar.ics", "earlier");
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(c.signal, SIG_DFL);
      RemoveUnfinishedFilesOnEndingSignals();
      std::error_code error;
      auto file = ReplacingFile::Open((root_ / "calendar.ics").string(), error, c.kind);
      if (!file) ::_exit(100);
      file->stream() << std::string(200000, 'x');
      file->stream().flush();
      ::raise(c.signal);
      ::_exit(101);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(Names(), std::set<std::string>{"calendar.ics"});
    EXPECT_EQ(ReadTestFile(root_ / "calendar.ics"), "earlier");
  }
}

}  // namespace
}  // namespace qm
