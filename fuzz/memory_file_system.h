// A host file system held in memory: one flat directory of files, for fuzzing the readers
// without touching the disk.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm::fuzzing {

// Keeps file contents in a map keyed by name and answers the HostFileSystem calls from it. Opening
// or creating a file hands out a handle that is an index into a list of names. Each read or write
// goes from handle to name to contents, so handles on one name share the same bytes. Put sets a
// file's contents directly, and files() shows what the calls have left.
class MemoryFileSystem final : public HostFileSystem {
 public:
  // Files live in the one directory `root`; names are the bytes after "root/".
  explicit MemoryFileSystem(std::string root) : root_(std::move(root)) {}

  void Put(const std::string& name, std::string contents) { files_[name] = std::move(contents); }
  const std::map<std::string, std::string>& files() const { return files_; }

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override {
    if (path == root_ || path == root_ + "/") {
      isDirectory = true;
      return {};
    }
    if (files_.count(NameOf(path)) != 0) {
      isDirectory = false;
      return {};
    }
    return std::make_error_code(std::errc::no_such_file_or_directory);
  }

  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override {
    entries.clear();
    if (path != root_ && path != root_ + "/") {
      return std::make_error_code(std::errc::no_such_file_or_directory);
    }
    for (const auto& [name, contents] : files_) entries.push_back({name, false});
    return {};
  }

  std::error_code OpenForReading(const std::string& path, bool createIfMissing,
                                 Handle& handle) override {
    const std::string name = NameOf(path);
    if (files_.count(name) == 0) {
      if (!createIfMissing) return std::make_error_code(std::errc::no_such_file_or_directory);
      // Indexing the map is enough to insert an empty file under the name.
      files_[name];
    }
    handle = Remember(name);
    return {};
  }

  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override {
    const std::string& contents = files_[open_.at(static_cast<size_t>(handle))];
    bytesRead = 0;
    if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
    if (static_cast<uint64_t>(offset) < contents.size()) {
      // Clipped at the end of the file: 4 bytes asked for at offset 8 of a 10-byte file give 2. An
      // offset at or past the end succeeds with bytesRead left at 0.
      bytesRead = std::min(length, contents.size() - static_cast<size_t>(offset));
      std::memcpy(buffer, contents.data() + offset, bytesRead);
    }
    return {};
  }

  std::error_code CreateForWriting(const std::string& path, Handle& handle) override {
    const std::string name = NameOf(path);
    // Creates the file or empties an existing one, which handles already open on that name see
    // too.
    files_[name].clear();
    handle = Remember(name);
    return {};
  }

  std::error_code Write(Handle handle, const void* data, size_t length) override {
    files_[open_.at(static_cast<size_t>(handle))].append(static_cast<const char*>(data), length);
    return {};
  }

  std::error_code Close(Handle) override { return {}; }

 private:
  // With root "/db", the path "/db/MARR2.DAT" loses its first 4 characters and gives "MARR2.DAT".
  std::string NameOf(const std::string& path) const {
    return path.size() > root_.size() + 1 ? path.substr(root_.size() + 1) : std::string();
  }
  Handle Remember(const std::string& name) {
    // Names are only appended and Close removes none, so an index stays valid and is not reused.
    open_.push_back(name);
    return static_cast<Handle>(open_.size() - 1);
  }

  std::string root_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> open_;
};

}  // namespace qm::fuzzing
