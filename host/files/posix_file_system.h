// The host file system through plain POSIX calls (open, pread, write, close, stat, readdir).
// It takes host paths as they come; DosFiles forms them and finds names without regard to case.
#pragma once

#include "platform/host_file_system.h"

namespace qm {

class PosixFileSystem final : public HostFileSystem {
 public:
  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override;
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override;
  std::error_code OpenForReading(const std::string& path, bool createIfMissing,
                                 Handle& handle) override;
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override;
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override;
  std::error_code Write(Handle handle, const void* data, size_t length) override;
  std::error_code Close(Handle handle) override;
};

}  // namespace qm
