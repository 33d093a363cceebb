// Files in memory: a handle is the index of the file, opening finds it by its exact name.
#include "host/files/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

std::error_code Missing() { return std::make_error_code(std::errc::no_such_file_or_directory); }

}  // namespace

void MemoryFileSystem::Put(const std::string& name, std::vector<uint8_t> bytes) {
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found != names_.end()) {
    contents_[static_cast<size_t>(found - names_.begin())] = std::move(bytes);
    return;
  }
  names_.push_back(name);
  contents_.push_back(std::move(bytes));
}

const std::vector<uint8_t>* MemoryFileSystem::Find(const std::string& name) const {
  const auto found = std::find(names_.begin(), names_.end(), name);
  return found == names_.end() ? nullptr : &contents_[static_cast<size_t>(found - names_.begin())];
}

const char* MemoryFileSystem::NameIn(const std::string& path) const {
  if (path.size() > root_.size() + 1 && path.compare(0, root_.size(), root_) == 0 &&
      path[root_.size()] == '/') {
    return path.c_str() + root_.size() + 1;
  }
  return nullptr;
}

std::error_code MemoryFileSystem::IsDirectory(const std::string& path, bool& isDirectory) {
  if (path == root_ || path == root_ + "/") {
    isDirectory = true;
    return {};
  }
  const char* name = NameIn(path);
  if (name != nullptr && Find(name) != nullptr) {
    isDirectory = false;
    return {};
  }
  return Missing();
}

std::error_code MemoryFileSystem::ListDirectory(const std::string& path,
                                                std::vector<DirectoryEntry>& entries) {
  entries.clear();
  if (path != root_ && path != root_ + "/") return Missing();
  std::vector<std::string> names = names_;
  std::sort(names.begin(), names.end());
  for (std::string& name : names) entries.push_back({std::move(name), false});
  return {};
}

std::error_code MemoryFileSystem::OpenForReading(const std::string& path, Handle& handle) {
  const char* name = NameIn(path);
  if (name == nullptr) return Missing();
  const auto found = std::find(names_.begin(), names_.end(), name);
  if (found == names_.end()) return Missing();
  handle = static_cast<Handle>(found - names_.begin());
  return {};
}

std::error_code MemoryFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                                         size_t& bytesRead) {
  bytesRead = 0;
  if (handle < 0 || static_cast<size_t>(handle) >= contents_.size()) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
  const std::vector<uint8_t>& bytes = contents_[static_cast<size_t>(handle)];
  if (static_cast<uint64_t>(offset) >= bytes.size()) return {};
  bytesRead = std::min(length, bytes.size() - static_cast<size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, bytesRead);
  return {};
}

std::error_code MemoryFileSystem::CreateForWriting(const std::string& path, Handle& handle) {
  const char* name = NameIn(path);
  if (writing_ == Writing::Refused || name == nullptr) {
    return std::make_error_code(std::errc::permission_denied);
  }
  Put(name, {});
  return OpenForReading(path, handle);
}

std::error_code MemoryFileSystem::Write(Handle handle, const void* data, size_t length) {
  if (writing_ == Writing::Refused) return std::make_error_code(std::errc::permission_denied);
  if (handle < 0 || static_cast<size_t>(handle) >= contents_.size()) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t>& contents = contents_[static_cast<size_t>(handle)];
  contents.insert(contents.end(), bytes, bytes + length);
  return {};
}

std::error_code MemoryFileSystem::Close(Handle handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= contents_.size()) {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
  return {};
}

}  // namespace qm
