// A host file system of a few files held in memory, read only: the commands' database once it
// has been read from the disk, so that the program's record reads cost no system call. Every
// file lies in one directory; nothing can be created or written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

class MemoryFileSystem final : public HostFileSystem {
 public:
  // root: the directory's host path, without a slash at the end.
  explicit MemoryFileSystem(std::string root) : root_(std::move(root)) {}

  const std::string& root() const { return root_; }
  // The file named name (exactly) in the directory.
  void Put(const std::string& name, std::vector<uint8_t> bytes);

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override;
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override;
  std::error_code OpenForReading(const std::string& path, Handle& handle) override;
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override;
  // Refused: "Permission denied".
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override;
  std::error_code Write(Handle handle, const void* data, size_t length) override;
  std::error_code Close(Handle handle) override;
  void ProtectFromWriting(const std::string&) override {}

 private:
  std::string root_;
  std::vector<std::string> names_;  // a handle is an index into both
  std::vector<std::vector<uint8_t>> contents_;
};

}  // namespace qm
