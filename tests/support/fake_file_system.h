// The one fake host file system, for tests, the benchmark and the fuzzers. It either holds its
// files in memory, in one flat directory, or passes every call on to another host file system
// (the real files, say). Either way it counts the calls, so a test or the benchmark can say
// what a request costs in opens, reads and directory scans, and it can make listings fail.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm::testing {

struct FileCallCounts {
  int64_t opens = 0;  // OpenForReading calls, failed ones included
  int64_t failedOpens = 0;
  int64_t reads = 0;           // ReadAt calls: one per record read
  int64_t directoryScans = 0;  // ListDirectory calls
  int64_t directoryTests = 0;  // IsDirectory calls
  int64_t creates = 0;
  int64_t writes = 0;
  int64_t closes = 0;
};

class FakeFileSystem final : public HostFileSystem {
 public:
  // Files in memory, all in the one directory `root`; names are the bytes after "root/".
  explicit FakeFileSystem(std::string root) : root_(std::move(root)) {}
  // Every call passed on to inner, which must outlive the fake.
  explicit FakeFileSystem(HostFileSystem& inner) : inner_(&inner) {}

  // The files in memory.
  void Put(const std::string& name, std::string contents) { files_[name] = std::move(contents); }
  const std::map<std::string, std::string>& files() const { return files_; }

  const FileCallCounts& counts() const { return counts_; }
  void ResetCounts() { counts_ = {}; }

  // When set, every listing fails with it, as in a directory that cannot be read.
  std::error_code listError;

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override {
    ++counts_.directoryTests;
    if (inner_ != nullptr) return inner_->IsDirectory(path, isDirectory);
    if (IsRoot(path)) {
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
    ++counts_.directoryScans;
    if (listError) return listError;
    if (inner_ != nullptr) return inner_->ListDirectory(path, entries);
    entries.clear();
    if (!IsRoot(path)) return std::make_error_code(std::errc::no_such_file_or_directory);
    for (const auto& [name, contents] : files_) entries.push_back({name, false});
    return {};
  }

  std::error_code OpenForReading(const std::string& path, Handle& handle) override {
    ++counts_.opens;
    const std::error_code error =
        inner_ != nullptr ? inner_->OpenForReading(path, handle) : OpenInMemory(path, handle);
    if (error) ++counts_.failedOpens;
    return error;
  }

  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override {
    ++counts_.reads;
    if (inner_ != nullptr) return inner_->ReadAt(handle, offset, buffer, length, bytesRead);
    const std::string& contents = files_[open_.at(static_cast<size_t>(handle))];
    bytesRead = 0;
    if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
    if (static_cast<uint64_t>(offset) < contents.size()) {
      bytesRead = std::min(length, contents.size() - static_cast<size_t>(offset));
      std::memcpy(buffer, contents.data() + offset, bytesRead);
    }
    return {};
  }

  std::error_code CreateForWriting(const std::string& path, Handle& handle) override {
    ++counts_.creates;
    if (inner_ != nullptr) return inner_->CreateForWriting(path, handle);
    const std::string name = NameOf(path);
    files_[name].clear();
    handle = Remember(name);
    return {};
  }

  std::error_code Write(Handle handle, const void* data, size_t length) override {
    ++counts_.writes;
    if (inner_ != nullptr) return inner_->Write(handle, data, length);
    files_[open_.at(static_cast<size_t>(handle))].append(static_cast<const char*>(data), length);
    return {};
  }

  std::error_code Close(Handle handle) override {
    ++counts_.closes;
    if (inner_ != nullptr) return inner_->Close(handle);
    return {};
  }

  // In memory nothing is written over a record file's name by the tests that use it.
  void ProtectFromWriting(const std::string& path) override {
    if (inner_ != nullptr) inner_->ProtectFromWriting(path);
  }

 private:
  bool IsRoot(const std::string& path) const { return path == root_ || path == root_ + "/"; }
  std::string NameOf(const std::string& path) const {
    return path.size() > root_.size() + 1 ? path.substr(root_.size() + 1) : std::string();
  }
  std::error_code OpenInMemory(const std::string& path, Handle& handle) {
    const std::string name = NameOf(path);
    if (files_.count(name) == 0) return std::make_error_code(std::errc::no_such_file_or_directory);
    handle = Remember(name);
    return {};
  }
  Handle Remember(const std::string& name) {
    open_.push_back(name);
    return static_cast<Handle>(open_.size() - 1);
  }

  HostFileSystem* inner_ = nullptr;
  std::string root_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> open_;  // the file of each handle given out
  FileCallCounts counts_;
};

}  // namespace qm::testing
