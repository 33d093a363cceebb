// The file replaced only once complete, made both ways (unnamed where the file system can, and
// named as where it cannot): what the directory holds while it is written, after Commit, after
// it is dropped, and after the process ends in the middle of it.
#include "host/common/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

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

// A directory that may be written and entered but not listed (mode 0300) still takes the file.
TEST_F(ReplacingFileTest, ADirectoryThatCannotBeListedStillTakesTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
  fs::create_directory(root_ / "drop");
  fs::permissions(root_ / "drop", fs::perms::owner_write | fs::perms::owner_exec);
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    std::error_code error;
    const auto file = ReplacingFile::Open((root_ / "drop" / "out.ics").string(), error, kind);
    ASSERT_TRUE(file) << error.message();
    file->stream() << "text";
    EXPECT_FALSE(file->Commit());
  }
  fs::permissions(root_ / "drop", fs::perms::owner_all);
  EXPECT_EQ(ReadTestFile(root_ / "drop" / "out.ics"), "text");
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

// A name of one of the program's descriptors writes through it as the shell opened it, here
// appending to a log, instead of replacing the file it leads to.
TEST_F(ReplacingFileTest, ADescriptorsNameWritesThroughIt) {
  const fs::path log = root_ / "log.txt";
  WriteTestFile(log, "earlier\n");
  const int descriptor = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    SCOPED_TRACE(prefix);
    std::error_code error;
    const auto file = ReplacingFile::Open(prefix + std::to_string(descriptor), error);
    ASSERT_TRUE(file) << error.message();
    file->stream() << prefix << "\n";
    EXPECT_FALSE(file->Commit());
  }
  ::close(descriptor);
  EXPECT_EQ(ReadTestFile(log), "earlier\n/dev/fd/\n/proc/self/fd/\n");
  EXPECT_EQ(Names(), std::set<std::string>{"log.txt"});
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

// An access list as the kernel keeps it in system.posix_acl_access: a version, then entries of
// tag, permissions and id. This one gives the owner rw-, the user with id `user` rw-, the group
// r--, the mask rw- and others nothing: mode 0660, though the group itself may only read.
std::string AccessList(uint32_t user) {
  std::string bytes;
  const auto add = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  add(2, 4);  // the version
  const struct {
    uint16_t tag, permissions;
    uint32_t id;
  } entries[] = {{0x01, 6, 0xFFFFFFFF},
                 {0x02, 6, user},
                 {0x04, 4, 0xFFFFFFFF},
                 {0x10, 6, 0xFFFFFFFF},
                 {0x20, 0, 0xFFFFFFFF}};
  for (const auto& entry : entries) {
    add(entry.tag, 2);
    add(entry.permissions, 2);
    add(entry.id, 4);
  }
  return bytes;
}

std::string Attribute(const fs::path& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
  return size < 0 ? std::string("(none)") : value.substr(0, static_cast<size_t>(size));
}

// The replaced file keeps who may read and write it: owner and group (given away by root, as a
// cron job of root's replacing a user's calendar), mode, access list and other attributes. A
// directory's default access list, which the old file did not have, is not taken on either.
TEST_F(ReplacingFileTest, KeepsWhoMayReadTheFileItReplaces) {
  const fs::path target = root_ / "calendar.ics";
  WriteTestFile(target, "earlier");
  const std::string list = AccessList(12345);
  if (::setxattr(target.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0 ||
      ::setxattr(target.c_str(), "user.origin", "family", 6, 0) != 0) {
    GTEST_SKIP() << "no access lists or user attributes here: " << std::strerror(errno);
  }
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  }
  struct stat old {};
  ASSERT_EQ(::stat(target.c_str(), &old), 0);
  ASSERT_EQ(old.st_mode & 07777, 0660u);  // the mask shows as the group's
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    std::error_code error;
    const auto file = ReplacingFile::Open(target.string(), error, kind);
    ASSERT_TRUE(file) << error.message();
    file->stream() << "new";
    ASSERT_FALSE(file->Commit());
    struct stat now {};
    ASSERT_EQ(::stat(target.c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, old.st_uid);
    EXPECT_EQ(now.st_gid, old.st_gid);
    EXPECT_EQ(now.st_mode & 07777, 0660u);
    EXPECT_EQ(Attribute(target, "system.posix_acl_access"), list);
    EXPECT_EQ(Attribute(target, "user.origin"), "family");
    EXPECT_EQ(ReadTestFile(target), "new");
  }
  // Without an access list of its own, none from the directory's default.
  const fs::path plain = root_ / "plain.ics";
  WriteTestFile(plain, "earlier");
  ::chmod(plain.c_str(), 0640);
  ASSERT_EQ(::setxattr(root_.c_str(), "system.posix_acl_default", list.data(), list.size(), 0), 0);
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    std::error_code error;
    const auto file = ReplacingFile::Open(plain.string(), error, kind);
    ASSERT_TRUE(file) << error.message();
    ASSERT_FALSE(file->Commit());
    EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), "(none)");
    EXPECT_EQ(Mode(plain), 0640u);
  }
}

// A user who may write a file of another's but cannot give a file away: the replacement would
// be the user's, so it is refused and the file stays as it was, nothing beside it.
TEST_F(ReplacingFileTest, AFileWhoseOwnerCannotBeKeptStaysAsItWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  const fs::path target = root_ / "shared.ics";
  WriteTestFile(target, "root's");
  ::chmod(target.c_str(), 0666);
  ::chmod(root_.c_str(), 0777);
  for (const NewFile kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
      std::error_code error;
      const auto file = ReplacingFile::Open(target.string(), error, kind);
      if (file) ::_exit(101);
      ::_exit(error == AccessNotKept() && error == std::errc::operation_not_permitted ? 0 : 102);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadTestFile(target), "root's");
    EXPECT_EQ(Names(), std::set<std::string>{"shared.ics"});
  }
}

// What a SIGKILL left beside an output (a named new file, or an unnamed one named just before
// its rename) goes at the next write in that directory; what is not surely such a leftover
// stays: another writer's, still open; other names; a file with a stand-in's name but not its
// mark (a user's .quillmark-backup); directories and links; a file with a second name; another
// user's.
TEST_F(ReplacingFileTest, StandInsLeftByAKillGoAtTheNextWriteInTheirDirectory) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::error_code error;
    auto file = ReplacingFile::Open((root_ / "calendar.ics").string(), error, NewFile::Named);
    if (!file) ::_exit(100);
    file->stream() << std::string(200000, 'x');
    file->stream().flush();
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::set<std::string> stale = Names();  // the killed run's stand-in
  ASSERT_EQ(stale.size(), 1u);
  WriteTestFile(root_ / ".quillmark-a1B2c3", "named just before its rename");
  if (::setxattr((root_ / ".quillmark-a1B2c3").c_str(), "user.quillmark.stand-in", "1", 1, 0) !=
      0) {
    GTEST_SKIP() << "no extended attributes in " << root_ << ", so no stand-in is swept there";
  }
  stale.insert(".quillmark-a1B2c3");
  WriteTestFile(root_ / ".quillmark-backup", "0 HEAD\n0 TRLR\n");

  std::error_code error;
  const auto live = ReplacingFile::Open((root_ / "live.ics").string(), error, NewFile::Named);
  ASSERT_TRUE(live);
  WriteTestFile(root_ / ".quillmark-abc", "another name");
  WriteTestFile(root_ / ".quillmark-abcdefg", "another name");
  fs::create_directory(root_ / ".quillmark-dirdir");
  fs::create_symlink("calendar.ics", root_ / ".quillmark-link00");
  WriteTestFile(root_ / ".quillmark-linked", "two names");
  fs::create_hard_link(root_ / ".quillmark-linked", root_ / "linked.txt");
  if (::geteuid() == 0) {
    WriteTestFile(root_ / ".quillmark-nobody", "another user's");
    ASSERT_EQ(::chown((root_ / ".quillmark-nobody").c_str(), 65534, 65534), 0);
  }
  std::set<std::string> expected = Names();
  for (const std::string& name : stale) expected.erase(name);
  expected.insert("calendar.ics");

  const auto next = ReplacingFile::Open((root_ / "calendar.ics").string(), error);
  ASSERT_TRUE(next);
  ASSERT_FALSE(next->Commit());
  EXPECT_EQ(Names(), expected);
  ASSERT_FALSE(live->Commit());
  EXPECT_TRUE(fs::exists(root_ / "live.ics"));
}

}  // namespace
}  // namespace qm
