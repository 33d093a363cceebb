// Writing a file beside its target and renaming it into place; the list of unfinished files
// that a signal handler can walk.
#include "host/files/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "host/files/descriptor_buffer.h"

namespace qm {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

// The paths of the unfinished new files, each a string of its own that only a slot points to
// while the file is unfinished. A handler reads the slots; nothing else frees what it may read
// until the slot is empty. More files open at once than slots are still replaced only once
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

constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,    SIGSEGV, SIGILL,  SIGUSR1, SIGUSR2,
                                  SIGPIPE, SIGALRM,   SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF,
                                  SIGIO,   SIGPWR,    SIGSYS};

void TakeSignal(int signal) {
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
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

std::unique_ptr<AtomicFile> AtomicFile::Open(const std::string& path, std::error_code& error) {
  std::unique_ptr<AtomicFile> file(new AtomicFile);
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    // Without blocking: a FIFO with no reader fails at once (ENXIO) instead of waiting for one.
    // The writes then block as usual, so a slow reader gets everything.
    file->descriptor_ =
        ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (file->descriptor_ < 0) {
      error = LastError();
      return nullptr;
    }
    const int flags = ::fcntl(file->descriptor_, F_GETFL);
    if (flags >= 0) ::fcntl(file->descriptor_, F_SETFL, flags & ~O_NONBLOCK);
  } else {
    // Beside the file itself, so that the rename replaces it and not a link to it.
    std::string target = path;
    if (exists) {
      if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
      }
    }
    const size_t slash = target.rfind('/');
    std::string pattern =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
        ".quillmark-XXXXXX";
    // Listed before it is made, with signals held until the slot has the name mkstemp chose
    // (the same length), so that no signal finds the file made and not listed.
    file->slot_ = Remember(pattern);
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    file->descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    const std::error_code made = file->descriptor_ < 0 ? LastError() : std::error_code();
    if (file->slot_ >= 0 && !made) {
      std::memcpy(gUnfinished[file->slot_].load(), pattern.c_str(), pattern.size());
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (made) {
      error = made;
      return nullptr;
    }
    file->temporaryPath_ = pattern;
    file->target_ = target;
    // mkstemp makes the file readable by its owner alone: the new file is an ordinary one, or
    // keeps the permissions of the one it replaces.
    mode_t mode = status.st_mode & 07777;
    if (!exists) {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::fchmod(file->descriptor_, mode);
  }
  file->buffer_ = std::make_unique<DescriptorBuffer>(file->descriptor_);
  file->stream_.rdbuf(file->buffer_.get());
  return file;
}

AtomicFile::~AtomicFile() {
  stream_.exceptions(std::ios::goodbit);  // a caller's: no throw from taking the buffer away
  stream_.rdbuf(nullptr);
  if (buffer_ && !committed_) buffer_->Discard();
  buffer_.reset();
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_ && !temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  Forget(slot_);
}

std::error_code AtomicFile::WriteError() const { return buffer_->error(); }

std::error_code AtomicFile::Commit() {
  stream_.flush();
  if (buffer_->error()) return buffer_->error();
  if (!stream_) return std::make_error_code(std::errc::io_error);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) return LastError();
  if (!temporaryPath_.empty() && std::rename(temporaryPath_.c_str(), target_.c_str()) != 0) {
    return LastError();
  }
  committed_ = true;
  Forget(slot_);
  slot_ = -1;
  return {};
}

}  // namespace qm
