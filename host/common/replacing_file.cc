// The new file beside its target: unnamed (O_TMPFILE, named only at the end by linkat through
// /proc/self/fd) or named (mkstemp), then renamed over the target. Also the list of named new
// files that a signal handler can walk, and the handlers that walk it.
#include "host/common/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "host/common/descriptor_buffer.h"

namespace qm {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The paths of the named new files, each a string of its own that only a slot points to while
// the file is unfinished. A handler reads the slots; nothing else frees what it may read until
// the slot is empty. More named files open at once than slots are still replaced only once
// complete, they are just not removed by a signal.
std::atomic<char*> gUnfinished[16];

int Remember(const std::string& path) {
  for (int slot = 0; slot < static_cast<int>(std::size(gUnfinished)); ++slot) {
    if (gUnfinished[slot].load() != nullptr) continue;
    char* copy = ::strdup(path.c_str());
    if (copy == nullptr) return -1;
    gUnfinished[slot].store(copy);
    return slot;
  }
  return -1;
}

void Forget(int slot) {
  if (slot < 0) return;
  char* path = gUnfinished[slot].exchange(nullptr);
  std::free(path);
}

// Ends the program as the signal would have, once the unfinished files are gone.
void OnEndingSignal(int signal) {
  RemoveUnfinishedFiles();
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // blocked until the handler returns, then delivered
}

constexpr int kEndingSignals[] = {SIGINT,    SIGTERM, SIGHUP,    SIGQUIT, SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,    SIGSEGV, SIGILL,    SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                                  SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

void TakeSignal(int signal) {
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
}

// Every signal held for as long as it lives.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file the path leads to through its links, when there is one; else the path itself (a
// new file, or a dangling link, which the new file replaces).
std::string FinalTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// An unnamed file is named through /proc/self/fd; without /proc it could be made and never
// named, so the named kind is made from the start.
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// The errors of an O_TMPFILE open on a file system (or kernel) that makes no unnamed files.
bool MakesNoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N names, or -1.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    int descriptor = 0;
    for (const char c : std::string_view(path).substr(prefix.size())) {
      if (c < '0' || c > '9' || descriptor > 100000) return -1;
      descriptor = descriptor * 10 + (c - '0');
    }
    return descriptor;
  }
  return -1;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A stand-in's name: ".quillmark-" and six letters or digits, as StandInName makes.
bool IsStandInName(std::string_view name) {
  constexpr std::string_view kPrefix = ".quillmark-";
  if (name.size() != kPrefix.size() + 6 || name.substr(0, kPrefix.size()) != kPrefix) return false;
  for (const char c : name.substr(kPrefix.size())) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// The mark a stand-in carries from the moment it is made until it takes the target's name: a
// file without it is never swept, whatever its name.
constexpr char kStandInMark[] = "user.quillmark.stand-in";
constexpr char kStandInMarkValue[] = "1";

void MarkStandIn(int descriptor) {
  (void)::fsetxattr(descriptor, kStandInMark, kStandInMarkValue, sizeof kStandInMarkValue - 1, 0);
}

bool IsMarkedStandIn(int descriptor) {
  char value[sizeof kStandInMarkValue] = {};
  const ssize_t length = ::fgetxattr(descriptor, kStandInMark, value, sizeof value);
  return length == static_cast<ssize_t>(sizeof kStandInMarkValue - 1) &&
         std::memcmp(value, kStandInMarkValue, sizeof kStandInMarkValue - 1) == 0;
}

// The held directory locked for as long as this lives: a writer holds it shared while its named
// stand-in is made, marked and locked, a sweep of stale stand-ins holds it alone; so a sweep
// never finds a live writer's stand-in between the two. Where directories cannot be locked,
// there is no sweep. A lock of its own open of the directory, so that it goes with it.
class DirectoryLock {
 public:
  DirectoryLock(int directory, int operation)
      : descriptor_(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // A sweep is brief: a writer waits a little for it, then goes on without the lock (which
    // leaves the sweep nothing to find unlocked but a moment's stand-in).
    for (int attempt = 0; descriptor_ >= 0 && attempt < 50; ++attempt) {
      if (::flock(descriptor_, operation | LOCK_NB) == 0) {
        locked_ = true;
        return;
      }
      if (errno != EWOULDBLOCK || operation == LOCK_EX) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~DirectoryLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool locked() const { return locked_; }

 private:
  int descriptor_;
  bool locked_ = false;
};

// Removes the stand-ins that a run ended by SIGKILL (or a power cut) left in the directory:
// only regular files of this user with a stand-in's name and mark and no other name, that no
// live writer holds (each holds its stand-in locked from the moment it is made) and that the
// caller's check does not refuse (the file being read is never one).
void RemoveStaleStandIns(int directory, const std::string& directoryPath,
                         const ReplacingFile::TargetCheck& check) {
  const DirectoryLock sweep(directory, LOCK_EX);
  if (!sweep.locked()) return;
  const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* stream = ::fdopendir(listing);
  if (stream == nullptr) {
    ::close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(stream)) {
    if (IsStandInName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(stream);
  for (const std::string& name : names) {
    const int descriptor = ::openat(directory, name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        opened.st_uid == ::geteuid() && opened.st_nlink == 1 && IsMarkedStandIn(descriptor) &&
        (!check || !check(directory, directoryPath, name)) &&
        ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlinkat(directory, name.c_str(), 0);
    }
    ::close(descriptor);
  }
}

// The extended attributes of the file at path (its ACL, system.posix_acl_access, among them)
// given to the new file; an ACL that the new file has from its directory's default and the
// old file had not is taken away. Fails where one cannot be given and the new file has not
// already the same.
bool CopyExtendedAttributes(const std::string& path, int descriptor) {
  std::vector<char> names(1024);
  ssize_t length;
  while ((length = ::listxattr(path.c_str(), names.data(), names.size())) < 0 && errno == ERANGE) {
    names.resize(names.size() * 4);
  }
  if (length < 0) {
    // A file system without extended attributes: the new file has none either.
    return errno == ENOTSUP;
  }
  bool hasAccessList = false;
  std::vector<char> value;
  std::vector<char> given;
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
    const char* name = &names[static_cast<size_t>(at)];
    hasAccessList = hasAccessList || std::strcmp(name, "system.posix_acl_access") == 0;
    ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size) + 1);
    size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    if (::fsetxattr(descriptor, name, value.data(), value.size(), 0) == 0) continue;
    given.resize(value.size() + 1);
    const ssize_t has = ::fgetxattr(descriptor, name, given.data(), given.size());
    if (has != size || std::memcmp(given.data(), value.data(), value.size()) != 0) return false;
  }
  if (!hasAccessList && ::fremovexattr(descriptor, "system.posix_acl_access") != 0 &&
      errno != ENODATA && errno != ENOTSUP) {
    return false;
  }
  return true;
}

// The new file given the replaced one's owner, group, permissions and extended attributes;
// false when they are not all its own afterwards (a user who may write the file but not give
// it away, a group the user is not in, an attribute only the privileged may set).
bool KeepAccess(int descriptor, const std::string& path, const struct stat& old) {
  struct stat now {};
  if (::fstat(descriptor, &now) != 0) return false;
  // Where the new file is the user's as the old one was, nothing is asked of the file system
  // (a FAT volume gives every file the mounting user's).
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  // After the owner, which takes set-user-ID away; a volume with fixed permissions may refuse
  // and still have them.
  (void)::fchmod(descriptor, old.st_mode & 07777);
  if (!CopyExtendedAttributes(path, descriptor)) return false;
  return ::fstat(descriptor, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

class AccessCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "replacing file"; }
  std::string message(int) const override {
    return "its owner, group or access rights cannot be kept";
  }
  std::error_condition default_error_condition(int) const noexcept override {
    return std::errc::operation_not_permitted;
  }
};

// Errors of no file system call: the durable parts of a replacement that failed.
bool Unsupported(int error) {
  return error == EINVAL || error == ENOTSUP || error == ENOSYS || error == EBADF ||
         error == EACCES || error == EROFS;
}

// The directory's entries (the new name) on the disk; a directory that cannot be synced as
// such has nothing to say.
std::error_code SyncDirectory(int directory) {
  if (::fsync(directory) != 0 && !Unsupported(errno)) return LastError();
  return {};
}

// A new file's name for the moment it is made (the named kind) or between linkat, which cannot
// replace a file, and the rename that can. Drawn afresh each time, so that a process forked
// from another does not go on to make the same names.
std::string StandInName() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = ".quillmark-";
  for (int i = 0; i < 6; ++i) name += kLetters[letter(device)];
  return name;
}

std::string Joined(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

std::error_code AccessNotKept() {
  static const AccessCategory category;
  return {EPERM, category};
}

void RemoveUnfinishedFiles() noexcept {
  for (std::atomic<char*>& slot : gUnfinished) {
    if (const char* path = slot.load()) ::unlink(path);
  }
}

void RemoveUnfinishedFilesOnEndingSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal : kEndingSignals) TakeSignal(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) TakeSignal(signal);
}

std::unique_ptr<ReplacingFile> ReplacingFile::Open(const std::string& path, std::error_code& error,
                                                   NewFile newFile, TargetCheck check) {
  std::unique_ptr<ReplacingFile> file(new ReplacingFile);
  if (const int named = DescriptorNamed(path); named >= 0) {
    // Written as the shell opened it (2>> log appends), never followed to a file and replaced.
    file->target_ = path;
    file->descriptor_ = ::fcntl(named, F_DUPFD_CLOEXEC, 0);
    if (file->descriptor_ < 0) {
      error = LastError();
      return nullptr;
    }
    return file;
  }
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    // Without blocking: a FIFO with no reader fails at once (ENXIO) instead of waiting for one.
    // The writes then block as usual, so a slow reader gets everything.
    file->target_ = path;
    file->descriptor_ =
        ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (file->descriptor_ < 0) {
      error = LastError();
      return nullptr;
    }
    const int flags = ::fcntl(file->descriptor_, F_GETFL);
    if (flags >= 0) ::fcntl(file->descriptor_, F_SETFL, flags & ~O_NONBLOCK);
    return file;
  }

  // Beside the file itself, so that the rename replaces it and not a link to it; in its
  // directory held open, so that what is checked is what the rename replaces.
  file->target_ = FinalTarget(path);
  file->directoryPath_ = DirectoryOf(file->target_);
  file->name_ = file->target_.substr(file->target_.rfind('/') + 1);
  file->check_ = std::move(check);
  file->directory_ = ::open(file->directoryPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (file->directory_ < 0 && errno == EACCES) {
    // A directory that may be written and entered but not listed (0300): held by its path
    // alone, which is all that making a file and renaming in it take (it is then neither
    // swept nor synced).
    file->directory_ = ::open(file->directoryPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (file->directory_ < 0) {
    error = LastError();
    return nullptr;
  }
  if (file->check_) {
    if (const std::error_code refused =
            file->check_(file->directory_, file->directoryPath_, file->name_)) {
      error = refused;
      return nullptr;
    }
  }
  RemoveStaleStandIns(file->directory_, file->directoryPath_, file->check_);
  if (newFile == NewFile::UnnamedFirst && CanNameUnnamedFiles()) {
    file->descriptor_ = ::openat(file->directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file->descriptor_ >= 0) {
      file->kind_ = Kind::Unnamed;
      // Held and marked from the start, so that the name it takes at Commit is never found
      // unheld, nor a leftover of it unmarked.
      (void)::flock(file->descriptor_, LOCK_EX | LOCK_NB);
      MarkStandIn(file->descriptor_);
    } else if (!MakesNoUnnamedFiles(errno)) {
      error = LastError();
      return nullptr;
    }
  }
  if (file->descriptor_ < 0) {
    // Listed before it is made, with signals held until the slot has the name chosen (the same
    // length), so that no signal finds the file made and not listed. Locked and marked before
    // the directory is let go, so that no other run's sweep takes it for a stale one.
    std::string name = StandInName();
    file->slot_ = Remember(Joined(file->directoryPath_, name));
    std::error_code made;
    {
      const DirectoryLock making(file->directory_, LOCK_SH);
      SignalsHeld held;
      for (int attempt = 0; attempt < 100; ++attempt) {
        file->descriptor_ =
            ::openat(file->directory_, name.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (file->descriptor_ >= 0 || errno != EEXIST) break;
        name = StandInName();
      }
      if (file->descriptor_ < 0) {
        made = LastError();
      } else {
        (void)::flock(file->descriptor_, LOCK_EX | LOCK_NB);
        MarkStandIn(file->descriptor_);
        const std::string named = Joined(file->directoryPath_, name);
        if (file->slot_ >= 0) {
          std::memcpy(gUnfinished[file->slot_].load(), named.c_str(), named.size());
        }
      }
    }
    if (made) {
      error = made;
      return nullptr;  // the destructor empties the slot
    }
    file->kind_ = Kind::Named;
    file->standIn_ = name;
  }
  // A named new file is readable by its owner alone, and the unnamed one has the umask's
  // permissions: the new file is an ordinary one, or keeps who may read and write the one it
  // replaces; where it cannot, the old file stays and nothing is written.
  if (exists) {
    struct stat old {};
    if (::stat(file->target_.c_str(), &old) != 0) {
      error = LastError();
      return nullptr;
    }
    if (!KeepAccess(file->descriptor_, file->target_, old)) {
      error = AccessNotKept();
      return nullptr;
    }
  } else if (file->kind_ == Kind::Named) {
    (void)::fchmod(file->descriptor_, NewFileMode());
  }
  return file;
}

ReplacingFile::~ReplacingFile() {
  stream_.exceptions(std::ios::goodbit);  // a caller's: no throw from taking the buffer away
  stream_.rdbuf(nullptr);
  if (buffer_ && !committed_) buffer_->Discard();
  buffer_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_ && !standIn_.empty()) ::unlinkat(directory_, standIn_.c_str(), 0);
  if (directory_ >= 0) ::close(directory_);
  Forget(slot_);
}

std::ostream& ReplacingFile::stream() {
  if (!buffer_) {
    buffer_ = std::make_unique<DescriptorBuffer>(descriptor_);
    stream_.rdbuf(buffer_.get());
  }
  return stream_;
}

std::error_code ReplacingFile::WriteError() const {
  return buffer_ ? buffer_->error() : std::error_code();
}

std::error_code ReplacingFile::Commit() {
  if (buffer_) {
    stream_.flush();
    if (buffer_->error()) return buffer_->error();
    if (!stream_) return std::make_error_code(std::errc::io_error);
  }
  if (kind_ == Kind::Direct) {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // A failed close still releases the descriptor; EINTR says nothing about the data.
    if (::close(descriptor) != 0 && errno != EINTR) return LastError();
    committed_ = true;
    return {};
  }
  // The data on the disk before the name: after a power cut the target is the old file or the
  // new one whole, never an empty one.
  if (::fsync(descriptor_) != 0 && !Unsupported(errno)) return LastError();
  {
    // From the name the new file takes here to the rename, no handler runs; a failure on the
    // way removes the stand-in's name at once.
    SignalsHeld held;
    const bool unnamed = kind_ == Kind::Unnamed;
    const auto failed = [&](std::error_code error) {
      if (unnamed && !standIn_.empty() && ::unlinkat(directory_, standIn_.c_str(), 0) == 0) {
        standIn_.clear();
      }
      return error;
    };
    if (unnamed) {
      const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
      for (int attempt = 0; attempt < 100 && standIn_.empty(); ++attempt) {
        std::string candidate = StandInName();
        if (::linkat(AT_FDCWD, self.c_str(), directory_, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
          standIn_ = std::move(candidate);
        } else if (errno != EEXIST) {
          return LastError();
        }
      }
      if (standIn_.empty()) return std::make_error_code(std::errc::file_exists);
    }
    // The target looked at again, through the directory the rename goes into, just before.
    if (check_) {
      if (const std::error_code refused = check_(directory_, directoryPath_, name_)) {
        if (!unnamed) return refused;  // the destructor removes the named new file
        return failed(refused);
      }
    }
    // Its mark goes as it takes the name; still open, and so still locked, while it has the
    // stand-in's name.
    (void)::fremovexattr(descriptor_, kStandInMark);
    if (::renameat(directory_, standIn_.c_str(), directory_, name_.c_str()) != 0) {
      const std::error_code error = LastError();
      MarkStandIn(descriptor_);
      return failed(error);
    }
    standIn_.clear();
    committed_ = true;
    Forget(slot_);
    slot_ = -1;
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0 && errno != EINTR) return LastError();
  return SyncDirectory(directory_);
}

}  // namespace qm
