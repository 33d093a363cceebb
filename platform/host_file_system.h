// The host's file system as the DOS file services need it: host paths, host names, and
// std::errc for failures (platform/dos_messages.h turns those into DOS messages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qm {

// Abstract so the DOS layer can be tested over a fake; the real one is host/PosixFileSystem.
class HostFileSystem {
 public:
  using Handle = int;

  struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;
  };

  virtual ~HostFileSystem() = default;

  // Each call returns an empty error_code on success.
  virtual std::error_code IsDirectory(const std::string& path, bool& isDirectory) = 0;
  virtual std::error_code ListDirectory(const std::string& path,
                                        std::vector<DirectoryEntry>& entries) = 0;
  // Opens an existing file for reading; a missing one (or a dangling link) is
  // no_such_file_or_directory. Nothing is created.
  virtual std::error_code OpenForReading(const std::string& path, Handle& handle) = 0;
  virtual std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                                 size_t& bytesRead) = 0;
  // Creates the file, or truncates an existing one, for writing; permission_denied for a file
  // that is protected from writing.
  virtual std::error_code CreateForWriting(const std::string& path, Handle& handle) = 0;
  virtual std::error_code Write(Handle handle, const void* data, size_t length) = 0;
  virtual std::error_code Close(Handle handle) = 0;
  // From now on the file at path (when one is there) is never opened for writing, through this
  // name or any other (a database file), and while it is missing no file is created under its
  // name. Every file system decides: one that wraps another passes it on, so that no layer
  // between the program and the disk loses the protection.
  virtual void ProtectFromWriting(const std::string& path) = 0;
};

}  // namespace qm
