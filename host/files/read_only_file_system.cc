// Read-only access with open files kept: a handle is the index of a file opened once.
#include "host/files/read_only_file_system.h"

#include <algorithm>
#include <cstring>

namespace qm {

ReadOnlyFileSystem::ReadOnlyFileSystem(HostFileSystem& inner) : inner_(inner) {}

ReadOnlyFileSystem::~ReadOnlyFileSystem() {
  for (const OpenFile& file : files_) {
    if (file.inner >= 0) (void)inner_.Close(file.inner);
  }
}

std::error_code ReadOnlyFileSystem::IsDirectory(const std::string& path, bool& isDirectory) {
  return inner_.IsDirectory(path, isDirectory);
}

std::error_code ReadOnlyFileSystem::ListDirectory(const std::string& path,
                                                  std::vector<DirectoryEntry>& entries) {
  return inner_.ListDirectory(path, entries);
}

std::error_code ReadOnlyFileSystem::OpenForReading(const std::string& path, Handle& handle) {
  for (size_t index = 0; index < files_.size(); ++index) {
    if (files_[index].path != path) continue;
    if (files_[index].inner < 0) return std::make_error_code(std::errc::no_such_file_or_directory);
    handle = static_cast<Handle>(index);
    return {};
  }
  Handle inner = -1;
  std::error_code error = inner_.OpenForReading(path, inner);
  if (error) {
    // A command is short: a file missing once is taken as missing for the rest of it.
    if (error == std::errc::no_such_file_or_directory) files_.push_back({path, -1});
    return error;
  }
  files_.push_back({path, inner});
  handle = static_cast<Handle>(files_.size() - 1);
  return {};
}

std::error_code ReadOnlyFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer,
                                           size_t length, size_t& bytesRead) {
  bytesRead = 0;
  if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  const OpenFile& file = files_[static_cast<size_t>(handle)];
  return inner_.ReadAt(file.inner, offset, buffer, length, bytesRead);
}

std::error_code ReadOnlyFileSystem::CreateForWriting(const std::string&, Handle&) {
  return std::make_error_code(std::errc::permission_denied);
}

std::error_code ReadOnlyFileSystem::Write(Handle, const void*, size_t) {
  return std::make_error_code(std::errc::permission_denied);
}

std::error_code ReadOnlyFileSystem::Close(Handle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= files_.size()) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  return {};
}

}  // namespace qm
