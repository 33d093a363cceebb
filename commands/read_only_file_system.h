// The host's files as the commands let the program see them: for reading only. The program's
// DOS file services create a missing record file empty; here that becomes an empty read of a
// file that is not there, for the names allowed to be missing, and nothing is ever created or
// written. A file once opened stays open for the rest of the command, so that a list that reads
// the same file thousands of times opens it once.
#pragma once

#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

class ReadOnlyFileSystem final : public HostFileSystem {
 public:
  // mayBeMissing: file names (compared without regard to case) that read as empty files when
  // they do not exist; any other missing file stays missing ("File not found").
  ReadOnlyFileSystem(HostFileSystem& inner, std::vector<std::string> mayBeMissing);
  ~ReadOnlyFileSystem() override;

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override;
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override;
  std::error_code OpenForReading(const std::string& path, bool createIfMissing,
                                 Handle& handle) override;
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override;
  // Refused: "Permission denied".
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override;
  std::error_code Write(Handle handle, const void* data, size_t length) override;
  // The file stays open underneath until the file system goes.
  std::error_code Close(Handle handle) override;
  // Nothing is ever written through this file system; passed on all the same.
  void ProtectFromWriting(const std::string& path) override { inner_.ProtectFromWriting(path); }

 private:
  struct OpenFile {
    std::string path;
    Handle inner = -1;  // -1: missing, reads as empty
  };

  bool MayBeMissing(const std::string& path) const;

  HostFileSystem& inner_;
  std::vector<std::string> mayBeMissing_;
  std::vector<OpenFile> files_;  // a handle is an index into it
};

}  // namespace qm
