// Read-only access with open files kept: a handle is the index of a file opened once.
#include "commands/read_only_file_system.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsMissing(std::error_code error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

}  // namespace

ReadOnlyFileSystem::ReadOnlyFileSystem(HostFileSystem& inner,
                                       std::vector<std::string> mayBeMissing)
    : inner_(inner), mayBeMissing_(std::move(mayBeMissing)) {}

ReadOnlyFileSystem::~ReadOnlyFileSystem() {
  for (const OpenFile& file : files_) {
    // Entries for missing files have no inner handle to close.
    if (file.inner >= 0) (void)inner_.Close(file.inner);
  }
}

bool ReadOnlyFileSystem::MayBeMissing(const std::string& path) const {
  const size_t slash = path.rfind('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  return std::any_of(mayBeMissing_.begin(), mayBeMissing_.end(),
                     [&](const std::string& allowed) { return SameIgnoringCase(allowed, name); });
}

std::error_code ReadOnlyFileSystem::IsDirectory(const std::string& path, bool& isDirectory) {
  return inner_.IsDirectory(path, isDirectory);
}

std::error_code ReadOnlyFileSystem::ListDirectory(const std::string& path,
                                                  std::vector<DirectoryEntry>& entries) {
  return inner_.ListDirectory(path, entries);
}

std::error_code ReadOnlyFileSystem::OpenForReading(const std::string& path, bool createIfMissing,
                                                   Handle& handle) {
  for (size_t index = 0; index < files_.size(); ++index) {
    // A file found missing before was looked for in every letter case then: it is still the
    // empty file it was.
    if (files_[index].path == path) {
      handle = static_cast<Handle>(index);
      return {};
    }
  }
  Handle inner = -1;
  std::error_code error = inner_.OpenForReading(path, false, inner);
  if (error) {
    if (!createIfMissing || !IsMissing(error) || !MayBeMissing(path)) return error;
    inner = -1;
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
  if (file.inner < 0) return {};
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
  // The entry stays in the table, so opening the same path again returns the same handle.
  return {};
}

}  // namespace qm
