// A file replaced only once complete. What is written goes to a new file in the target's
// directory (".quillmark-XXXXXX", made by mkstemp: short, so that a target name as long as the
// file system allows still works; beside the file a symbolic link leads to, so that the link
// stays), which takes the target's name only when Commit() has written and closed all of it. A
// failed or interrupted write leaves the target as it was and no new file behind; a target that
// was there keeps its permissions, a new one gets 0666 less the umask. A target that exists and
// is not a regular file (a device, /dev/stdout, a FIFO) is written directly, opened without
// blocking: a FIFO that nobody reads is ENXIO at once.
//
// An unfinished file is removed by the destructor, and by RemoveUnfinishedFiles() from a handler
// of a signal that ends the program; RemoveUnfinishedFilesOnEndingSignals() installs such
// handlers for a program that has none of its own. What the errors mean to the user (the
// program's messages, the file's name in them) is the caller's.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <system_error>

namespace qm {

class DescriptorBuffer;

class AtomicFile {
 public:
  // Opens the new file (or the device); on failure returns nullptr and sets error.
  static std::unique_ptr<AtomicFile> Open(const std::string& path, std::error_code& error);
  ~AtomicFile();  // removes the new file unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::ostream& stream() { return stream_; }
  // The first write that failed, or none; the stream has failed too then.
  std::error_code WriteError() const;
  // Flushes, closes and gives the new file the target's name; the first error, or none.
  std::error_code Commit();

 private:
  AtomicFile() = default;

  std::string temporaryPath_;  // "" when written directly
  std::string target_;         // what the new file is renamed to
  int descriptor_ = -1;
  std::unique_ptr<DescriptorBuffer> buffer_;
  std::ostream stream_{nullptr};
  int slot_ = -1;  // in the list of unfinished files that a signal handler removes
  bool committed_ = false;
};

// Removes every AtomicFile's unfinished new file. Async-signal-safe.
void RemoveUnfinishedFiles() noexcept;

// Each signal whose default action ends the program (the crashes, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, ..., the real-time signals) and that the program was not
// started with ignored first removes the unfinished files, then ends the program as it would
// have, with the same status. SIGXFSZ is ignored, so that a file size limit (ulimit -f) is a
// write failing with EFBIG, as on a full disk.
void RemoveUnfinishedFilesOnEndingSignals();

}  // namespace qm
