// Files in memory: a handle is the index of the file, opening finds it by its exact name.
#include "host/files/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

std::error_code Missing() { return std::make_error_code(std::errc::no_such_file_or_directory); }

}  // namespace

void MemoryFileSystem::Put(const std::string& name, std::vector<uint8_t> bytes) {
  names_.push_back(name);
  contents_.push_back(std::move(bytes));
}

std::error_code MemoryFileSystem::IsDirectory(const std::string& path, bool& isDirectory) {
  if (path == root_ || path == root_ + "/") {
    isDirectory = true;
    return {};
  }
  for (const std::string& name : names_) {
    if (path == root_ + "/" + name) {
      isDirectory = false;
      return {};
    }
  }
  return Missing();
}

std::error_code MemoryFileSystem::ListDirectory(const std::string& path,
                                                std::vector<DirectoryEntry>& entries) {
  entries.clear();
  if (path != root_ && path != root_ + "/") return Missing();
  for (const std::string& name : names_) entries.push_back({name, false});
  return {};
}

std::error_code MemoryFileSystem::OpenForReading(const std::string& path, Handle& handle) {
  if (path.size() > root_.size() && path.compare(0, root_.size(), root_) == 0 &&
      path[root_.size()] == '/') {
    const std::string_view name = std::string_view(path).substr(root_.size() + 1);
    for (size_t index = 0; index < names_.size(); ++index) {
      if (names_[index] == name) {
        handle = static_cast<Handle>(index);
        return {};
      }
    }
  }
  return Missing();
}

std::error_code MemoryFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                                         size_t& bytesRead) {
  bytesRead = 0;
  if (handle < 0 || static_cast<size_t>(handle) >= contents_.size() || offset < 0) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  const std::vector<uint8_t>& bytes = contents_[static_cast<size_t>(handle)];
  if (static_cast<uint64_t>(offset) >= bytes.size()) return {};
  bytesRead = std::min(length, bytes.size() - static_cast<size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, bytesRead);
  return {};
}

std::error_code MemoryFileSystem::CreateForWriting(const std::string&, Handle&) {
  return std::make_error_code(std::errc::permission_denied);
}

std::error_code MemoryFileSystem::Write(Handle, const void*, size_t) {
  return std::make_error_code(std::errc::permission_denied);
}

std::error_code MemoryFileSystem::Close(Handle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= contents_.size()) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  return {};
}

}  // namespace qm
