// The floor of the interactive program's record access: the same record reads as a list makes
// them, replayed as a plain loop of open, pread and close (failed opens too), with nothing
// else around them. A list is recorded once through RecordingFileSystem, then replayed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm::bench {

// The record accesses of a run in their order: an open that failed, or a read of length bytes
// at offset from a file opened for it.
struct RecordAccess {
  uint8_t path = 0;  // into RecordedReads::paths
  bool opened = false;
  uint32_t length = 0;
  int64_t offset = 0;
};

struct RecordedReads {
  std::vector<std::string> paths;
  std::vector<RecordAccess> accesses;
};

// Passes every call on to inner and notes each open for reading and each read.
class RecordingFileSystem final : public HostFileSystem {
 public:
  explicit RecordingFileSystem(HostFileSystem& inner) : inner_(inner) {}

  const RecordedReads& recorded() const { return recorded_; }
  bool recording = false;  // notes nothing until set

  std::error_code IsDirectory(const std::string& path, bool& isDirectory) override {
    return inner_.IsDirectory(path, isDirectory);
  }
  std::error_code ListDirectory(const std::string& path,
                                std::vector<DirectoryEntry>& entries) override {
    return inner_.ListDirectory(path, entries);
  }
  std::error_code OpenForReading(const std::string& path, Handle& handle) override;
  std::error_code ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                         size_t& bytesRead) override;
  std::error_code CreateForWriting(const std::string& path, Handle& handle) override {
    return inner_.CreateForWriting(path, handle);
  }
  std::error_code Write(Handle handle, const void* data, size_t length) override {
    return inner_.Write(handle, data, length);
  }
  std::error_code Close(Handle handle) override { return inner_.Close(handle); }
  void ProtectFromWriting(const std::string& path) override { inner_.ProtectFromWriting(path); }

 private:
  uint8_t PathIndex(const std::string& path);

  HostFileSystem& inner_;
  RecordedReads recorded_;
  Handle openHandle_ = -1;
  uint8_t openPath_ = 0;
};

// Replays the accesses with open(2), pread(2) and close(2); the seconds it took.
double ReplayRecordReads(const RecordedReads& reads);

}  // namespace qm::bench
