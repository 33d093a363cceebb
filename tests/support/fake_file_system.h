// The one fake host file system, for tests, the benchmark and the fuzzers. It passes every call
// on to another host file system: its own files in memory, in one flat directory (the
// commands' in-memory file system, writable), or the real files, say. Either way it counts the
// calls, so a test or the benchmark can say what a request costs in opens, reads and directory
// scans, and it can make listings fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/files/memory_file_system.h"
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
  explicit FakeFileSystem(std::string root)
      : memory_(std::make_unique<MemoryFileSystem>(std::move(root),
                                                   MemoryFileSystem::Writing::Allowed)),
        inner_(memory_.get()) {}
  // Every call passed on to inner, which must outlive the fake.
  explicit FakeFileSystem(HostFileSystem& inner) : inner_(&inner) {}

  // The files in memory.
  void Put(const std::string& name, const std::string& contents) {
    memory_->Put(name, std::vector<uint8_t>(contents.begin(), contents.end()));
  }
  // Whether the file named name is in memory.
  bool Holds(const std::string& name) const { return memory_->Find(name) != nullptr; }

  const FileCallCounts& counts() const { return counts_; }
  void ResetCounts() { counts_ = {}; }

  // When set, every listing fails with it, as in a directory that cannot be read.
  std::error_code listError;

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override {
    ++counts_.directoryTests;
    return inner_->IsDirectory(path, isDirectory);
  }

  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override {
    ++counts_.directoryScans;
    if (listError) return listError;
    return inner_->ListDirectory(path, entries);
  }

  std::error_code OpenForReading(const std::string& path, Handle& handle) override {
    ++counts_.opens;
    const std::error_code error = inner_->OpenForReading(path, handle);
    if (error) ++counts_.failedOpens;
    return error;
  }

  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override {
    ++counts_.reads;
    return inner_->ReadAt(handle, offset, buffer, length, bytesRead);
  }

  std::error_code CreateForWriting(const std::string& path, Handle& handle) override {
    ++counts_.creates;
    return inner_->CreateForWriting(path, handle);
  }

  std::error_code Write(Handle handle, const void* data, size_t length) override {
    ++counts_.writes;
    return inner_->Write(handle, data, length);
  }

  std::error_code Close(Handle handle) override {
    ++counts_.closes;
    return inner_->Close(handle);
  }

  // In memory nothing is written over a record file's name by the tests that use it.
  void ProtectFromWriting(const std::string& path) override { inner_->ProtectFromWriting(path); }

 private:
  std::unique_ptr<MemoryFileSystem> memory_;  // none when passing calls on
  HostFileSystem* inner_;
  FileCallCounts counts_;
};

}  // namespace qm::testing
