// A host file system that passes every call on to another one and counts the calls, so that the
// benchmark can say what a list costs in opens, reads and directory scans. The counting is all
// it adds; the real work is the wrapped file system's.
#pragma once

#include <cstdint>

#include "platform/host_file_system.h"

namespace qm::bench {

struct FileCallCounts {
  int64_t opens = 0;           // OpenForReading calls, failed ones included
  int64_t failedOpens = 0;
  int64_t reads = 0;           // ReadAt calls: one per record read
  int64_t directoryScans = 0;  // ListDirectory calls
  int64_t directoryTests = 0;  // IsDirectory calls
  int64_t creates = 0;
  int64_t writes = 0;
  int64_t closes = 0;
};

class CountingFileSystem final : public HostFileSystem {
 public:
  explicit CountingFileSystem(HostFileSystem& inner) : inner_(inner) {}

  const FileCallCounts& counts() const { return counts_; }
  void ResetCounts() { counts_ = {}; }

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override {
    ++counts_.directoryTests;
    return inner_.IsDirectory(path, isDirectory);
  }
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override {
    ++counts_.directoryScans;
    return inner_.ListDirectory(path, entries);
  }
  std::error_code OpenForReading(const std::string& path, bool createIfMissing,
                                 Handle& handle) override {
    ++counts_.opens;
    std::error_code error = inner_.OpenForReading(path, createIfMissing, handle);
    if (error) ++counts_.failedOpens;
    return error;
  }
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override {
    ++counts_.reads;
    return inner_.ReadAt(handle, offset, buffer, length, bytesRead);
  }
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override {
    ++counts_.creates;
    return inner_.CreateForWriting(path, handle);
  }
  std::error_code Write(Handle handle, const void* data, size_t length) override {
    ++counts_.writes;
    return inner_.Write(handle, data, length);
  }
  std::error_code Close(Handle handle) override {
    ++counts_.closes;
    return inner_.Close(handle);
  }
  void ProtectFromWriting(const std::string& path) override { inner_.ProtectFromWriting(path); }

 private:
  HostFileSystem& inner_;
  FileCallCounts counts_;
};

}  // namespace qm::bench
