// The host's files as the commands read the database from them (database_in_memory.h): for
// reading only, nothing ever written. A file once opened stays open until the file system goes,
// so that a file read in several blocks is opened once; a file found missing stays missing.
#pragma once

#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

class ReadOnlyFileSystem final : public HostFileSystem {
 public:
  explicit ReadOnlyFileSystem(HostFileSystem& inner);
  ~ReadOnlyFileSystem() override;

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override;
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override;
  std::error_code OpenForReading(const std::string& path, Handle& handle) override;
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
    Handle inner = -1;  // -1: missing
  };

  HostFileSystem& inner_;
  std::vector<OpenFile> files_;  // a handle is an index into it
};

}  // namespace qm
