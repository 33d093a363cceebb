// A host file system of a few files held in memory, all in one directory: the commands'
// database once it has been read from the disk, so that the program's record reads cost no
// system call, read only; and, writable, the tests' files (tests/support/fake_file_system.h).
// A directory lists its files by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

class MemoryFileSystem final : public HostFileSystem {
 public:
  enum class Writing { Refused, Allowed };

  // root: the directory's host path, without a slash at the end.
  explicit MemoryFileSystem(std::string root, Writing writing = Writing::Refused)
      : root_(std::move(root)), writing_(writing) {}

  const std::string& root() const { return root_; }
  // The file named name (exactly) in the directory, in place of one there.
  void Put(const std::string& name, std::vector<uint8_t> bytes);
  // The bytes of the file named name, or nullptr when there is none.
  const std::vector<uint8_t>* Find(const std::string& name) const;

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override;
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override;
  std::error_code OpenForReading(const std::string& path, Handle& handle) override;
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override;
  // Refused, "Permission denied", unless writing is allowed: then a new file, or the file
  // emptied, written at its end.
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override;
  std::error_code Write(Handle handle, const void* data, size_t length) override;
  std::error_code Close(Handle handle) override;
  void ProtectFromWriting(const std::string&) override {}

 private:
  // The name of a file of the directory at path, or nullptr.
  const char* NameIn(const std::string& path) const;

  std::string root_;
  Writing writing_;
  std::vector<std::string> names_;  // a handle is an index into both
  std::vector<std::vector<uint8_t>> contents_;
};

}  // namespace qm
