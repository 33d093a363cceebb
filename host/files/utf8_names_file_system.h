// The host's names in UTF-8 under the program's names in code page 437. The program (and DosFiles)
// sees every name in code page 437, the PC's character set; the names on this machine are UTF-8.
// This HostFileSystem sits between the two: each name of a path goes down as UTF-8, each listed
// name comes back in code page 437, and the file system below never sees code page 437.
//
// A host name that is not UTF-8, or holds a character code page 437 lacks (a "ł", a "€", a
// control character, a combining accent, "☺"), is left out of every listing: the program never sees
// it, so it cannot be found in another letter case, matched by a wildcard or shown under a
// garbled name. Such a file can still be reached by a drive root (below).
//
// Drive roots are host directories, not DOS names: a path that begins with a root added here
// keeps that part unchanged, whatever characters it holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

class Utf8NamesFileSystem final : public HostFileSystem {
 public:
  explicit Utf8NamesFileSystem(HostFileSystem& hostFiles) : hostFiles_(hostFiles) {}

  // A host directory that DOS paths are joined onto (a drive's root), passed down unchanged.
  void AddRoot(std::string hostDirectory);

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

 private:
  // The path as the host names it, in hostPath_ (reused, so a record read allocates nothing).
  const std::string& HostPath(const std::string& path);

  HostFileSystem& hostFiles_;
  std::vector<std::string> roots_;
  std::string hostPath_;
};

// A host name (UTF-8) in code page 437; nothing when it is not UTF-8 or holds a character that
// code page 437 lacks (or whose code there is a control code, as for "☺").
std::optional<std::string> Utf8NameToCp437(std::string_view name);

}  // namespace qm
