// The new file beside its target: unnamed (O_TMPFILE, named only at the end by linkat through
// /proc/self/fd) or named (mkstemp), then renamed over the target. Also the list of named new
// files that a signal handler can walk, and the handlers that walk it.
#include "host/common/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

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

// A name for the moment between linkat, which cannot replace a file, and the rename that can.
std::string StandInName(const std::string& directory) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand random(std::random_device{}());
  std::string name = directory + "/.quillmark-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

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
                                                   NewFile newFile) {
  std::unique_ptr<ReplacingFile> file(new ReplacingFile);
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

  // Beside the file itself, so that the rename replaces it and not a link to it.
  file->target_ = FinalTarget(path);
  const std::string directory = DirectoryOf(file->target_);
  if (newFile == NewFile::UnnamedFirst && CanNameUnnamedFiles()) {
    file->descriptor_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file->descriptor_ >= 0) {
      file->kind_ = Kind::Unnamed;
    } else if (!MakesNoUnnamedFiles(errno)) {
      error = LastError();
      return nullptr;
    }
  }
  if (file->descriptor_ < 0) {
    // Listed before it is made, with signals held until the slot has the name mkstemp chose
    // (the same length), so that no signal finds the file made and not listed.
    std::string pattern = directory + "/.quillmark-XXXXXX";
    file->slot_ = Remember(pattern);
    std::error_code made;
    {
      SignalsHeld held;
      file->descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
      if (file->descriptor_ < 0) {
        made = LastError();
      } else if (file->slot_ >= 0) {
        std::memcpy(gUnfinished[file->slot_].load(), pattern.c_str(), pattern.size());
      }
    }
    if (made) {
      error = made;
      return nullptr;  // the destructor empties the slot
    }
    file->kind_ = Kind::Named;
    file->namedPath_ = pattern;
  }
  // mkstemp makes a file readable by its owner alone, and the unnamed one has the umask's
  // permissions: the new file is an ordinary one, or keeps the permissions of the one it
  // replaces.
  if (exists) {
    (void)::fchmod(file->descriptor_, status.st_mode & 07777);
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
  if (!committed_ && !namedPath_.empty()) ::unlink(namedPath_.c_str());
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
  // From the name the new file takes here to the rename, no handler runs; a failure on the way
  // removes the stand-in's name at once.
  SignalsHeld held;
  const bool standIn = kind_ == Kind::Unnamed;
  const auto failed = [&](std::error_code error) {
    if (standIn && !namedPath_.empty() && ::unlink(namedPath_.c_str()) == 0) namedPath_.clear();
    return error;
  };
  if (standIn) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    const std::string directory = DirectoryOf(target_);
    for (int attempt = 0; attempt < 100 && namedPath_.empty(); ++attempt) {
      std::string candidate = StandInName(directory);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        namedPath_ = std::move(candidate);
      } else if (errno != EEXIST) {
        return LastError();
      }
    }
    if (namedPath_.empty()) return std::make_error_code(std::errc::file_exists);
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;
  // A failed close still releases the descriptor; EINTR says nothing about the data.
  if (::close(descriptor) != 0 && errno != EINTR) return failed(LastError());
  if (!namedPath_.empty()) {
    if (std::rename(namedPath_.c_str(), target_.c_str()) != 0) return failed(LastError());
    namedPath_.clear();
  }
  committed_ = true;
  Forget(slot_);
  slot_ = -1;
  return {};
}

}  // namespace qm
