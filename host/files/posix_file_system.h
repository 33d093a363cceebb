// The host file system through plain POSIX calls (open, pread, write, close, stat, readdir).
// It takes host paths as they come; DosFiles forms them and finds names without regard to case.
//
// Nothing it opens can keep the program waiting: files are opened with O_NONBLOCK, a FIFO or a
// socket where a file belongs is refused (operation_not_supported, "Path/File access error"),
// and O_NONBLOCK stays on for record files, whose reads never wait, and for devices, so a device
// that has nothing to give fails at once; only a report file is written without it. Only
// an open for writing creates a file; a record file that is missing stays missing. Any file
// named to ProtectFromWriting, or that a record file's name led to at its first read since then,
// is never opened for writing (permission_denied), whatever name, letter case or link leads to
// it (database_guard.h); as an OutputGuard it tells the printer the same. A record file's name is
// looked at (fstat) once, not at every read.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "host/files/database_guard.h"
#include "platform/host.h"
#include "platform/host_file_system.h"
#include "platform/output_guard.h"

namespace qm {

class PosixFileSystem final : public HostFileSystem, public OutputGuard {
 public:
  // A call that a signal interrupts tells host->OnWork() (when host is given), which may end the
  // run by throwing, before it is made again.
  // lookup is what the guard of the database's files looks at (file_lookup.h).
  explicit PosixFileSystem(Host* host = nullptr, FileLookup& lookup = RealFileLookup())
      : host_(host), guard_(lookup) {}

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override;
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override;
  std::error_code OpenForReading(const std::string& path, Handle& handle) override;
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override;
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override;
  std::error_code Write(Handle handle, const void* data, size_t length) override;
  std::error_code Close(Handle handle) override;
  void ProtectFromWriting(const std::string& path) override;

  bool Guards(const std::string& path) override;
  bool GuardsOpenFile(int descriptor) override;
  bool GuardsEntry(int directory, const std::string& directoryPath,
                   const std::string& name) override;

 private:
  // Lets the host see a signal that interrupted a call.
  void Interrupted();

  // Whether an open of path has looked at the regular file it reached (and protected it).
  bool WasLookedAt(const std::string& path) const;

  // The paths whose regular files an open has looked at since a database was last protected:
  // the three files of a database, and a few more should the program read others.
  static constexpr size_t kMostLookedAt = 8;

  Host* host_ = nullptr;
  std::vector<std::string> lookedAt_;
  DatabaseGuard guard_;
};

}  // namespace qm
