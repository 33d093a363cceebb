// A file replaced only once complete: a command's output file, the wall calendar, a PDF printer
// file. What is written goes to a new file in the directory of the file the path leads to
// (through its links, so that a link stays a link), which takes that file's name only at
// Commit(), its data synced to the disk first and the directory after; until then the earlier
// file stays as it was. The new file has the earlier one's owner, group, permissions, ACL and
// other extended attributes from the start; where they cannot all be given it, Open fails
// (AccessNotKept) and the earlier file stays. A new target gets 0666 less the umask.
//
// The new file is unnamed (O_TMPFILE), so whatever ends the process (a full disk, a signal,
// SIGKILL, a crash) leaves nothing behind: an unnamed file goes with its last descriptor. Where
// the file system makes no unnamed files, a ".quillmark-XXXXXX" file beside the target stands
// in, removed by the destructor unless committed and by RemoveUnfinishedFiles() from a handler
// of a signal that ends the program. Either way the names made beside the target are short, so
// that a target name as long as the file system allows still works. A SIGKILL or a power cut
// can still leave a stand-in (where there are no unnamed files, or between the moment an
// unnamed file is named and its rename): each stand-in is locked (flock) by its writer for as
// long as it lives and carries a mark (an extended attribute, user.quillmark.stand-in), and
// Open removes the unlocked, marked ones of this user that it finds in the directory it writes
// in and that the caller's check does not refuse. A file without the mark is never taken for a
// stand-in, whatever its name (where the volume keeps no extended attributes, as FAT, nothing
// is swept).
//
// The directory of the target is opened once, at Open, and held: the new file is made in it,
// and it is the directory the rename goes into, whatever becomes of the path that led there.
//
// A target that exists and is not a regular file (a device, a FIFO) is written directly, opened
// without blocking: a FIFO that nobody reads is ENXIO at once. A name of one of the program's
// own descriptors (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N) is written through that
// descriptor as it is, whatever file it is: a log appended to keeps its earlier lines.
//
// Keeping the file off a database's files is the caller's, which knows the database: its
// TargetCheck is asked about the target through the directory held, at Open before anything is
// made or swept there, and again at Commit just before the rename; so is what the errors mean
// to the user.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>

namespace qm {

class DescriptorBuffer;

class ReplacingFile {
 public:
  // How the new file is made: unnamed where the file system can, or named from the start (as
  // where it cannot; the tests use it to reach that case on any file system).
  enum class NewFile { UnnamedFirst, Named };

  // Whether the file under name in the directory (open as directory, at directoryPath) may be
  // replaced: the error that refuses it, or none. Also asked of each stale stand-in before it
  // is swept.
  using TargetCheck = std::function<std::error_code(int directory, const std::string& directoryPath,
                                                    const std::string& name)>;

  // Opens the new file (or the device); on failure returns nullptr and sets error (the
  // check's own error where it refuses the target).
  static std::unique_ptr<ReplacingFile> Open(const std::string& path, std::error_code& error,
                                             NewFile newFile = NewFile::UnnamedFirst,
                                             TargetCheck check = {});
  ~ReplacingFile();  // drops the new file unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Written through one or the other: the descriptor, or a stream that writes it in blocks of
  // 64 KiB (descriptor_buffer.h).
  int descriptor() const { return descriptor_; }
  std::ostream& stream();
  // The stream's first write that failed, or none; the stream has failed too then.
  std::error_code WriteError() const;

  // The path whose name the new file takes: the file at the end of the links.
  const std::string& target() const { return target_; }

  // Flushes the stream, asks the check again, closes the file and gives it the target's name;
  // the first error, or none. Signals are held while the new file has a name of its own and not yet
  // the target's.
  std::error_code Commit();

 private:
  ReplacingFile() = default;

  enum class Kind { Unnamed, Named, Direct };

  std::string target_;
  int directory_ = -1;         // the target's, held from Open
  std::string directoryPath_;  // as it was reached at Open
  std::string name_;           // the target's name in it
  TargetCheck check_;
  std::string standIn_;  // the named new file's name in the directory, until it takes name_
  Kind kind_ = Kind::Direct;
  int descriptor_ = -1;
  std::unique_ptr<DescriptorBuffer> buffer_;
  std::ostream stream_{nullptr};
  int slot_ = -1;  // in the list of named files that a signal handler removes
  bool committed_ = false;
};

// The error of an Open whose new file cannot be given the earlier file's owner, group, permissions
// or extended attributes: EPERM, "Permission denied" to the DOS messages, and a message that says
// what could not be kept.
std::error_code AccessNotKept();

// Removes every ReplacingFile's named new file that is not yet committed. Async-signal-safe.
void RemoveUnfinishedFiles() noexcept;

// Each signal whose default action ends the program (the crashes, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, ..., the real-time signals) and that the program was not
// started with ignored first removes the unfinished files, then ends the program as it would
// have, with the same status. SIGXFSZ is ignored, so that a file size limit (ulimit -f) is a
// write failing with EFBIG, as on a full disk. For a program that has no handlers of its own.
void RemoveUnfinishedFilesOnEndingSignals();

}  // namespace qm
