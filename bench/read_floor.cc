// The replay makes exactly the system calls that a record read cannot do without: the open
// (failed where the program's failed), the pread, the close.
#include "bench/read_floor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace qm::bench {

// Finds the path or appends it. Indexes are one byte, so a recording can hold at most 256
// different paths.
uint8_t RecordingFileSystem::PathIndex(const std::string& path) {
  auto& paths = recorded_.paths;
  const auto found = std::find(paths.begin(), paths.end(), path);
  if (found != paths.end()) return static_cast<uint8_t>(found - paths.begin());
  paths.push_back(path);
  return static_cast<uint8_t>(paths.size() - 1);
}

// A failed open is noted at once, as no read will follow. A successful one is only remembered, and
// the next replaces it, so an open that is never read leaves no access.
std::error_code RecordingFileSystem::OpenForReading(const std::string& path, Handle& handle) {
  const std::error_code error = inner_.OpenForReading(path, handle);
  if (!recording) return error;
  if (error) {
    recorded_.accesses.push_back({PathIndex(path), false, 0, 0});
  } else {
    openHandle_ = handle;
    openPath_ = PathIndex(path);
  }
  return error;
}

std::error_code RecordingFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer,
                                            size_t length, size_t& bytesRead) {
  // Only reads through the latest recorded open are noted, with the length asked for, not the
  // bytes received. Two reads on one handle become two accesses, each replayed with its own open
  // and close.
  if (recording && handle == openHandle_) {
    recorded_.accesses.push_back({openPath_, true, static_cast<uint32_t>(length), offset});
  }
  return inner_.ReadAt(handle, offset, buffer, length, bytesRead);
}

double ReplayRecordReads(const RecordedReads& reads) {
  uint32_t longest = 0;
  for (const RecordAccess& access : reads.accesses) longest = std::max(longest, access.length);
  // The one buffer fits the longest read and is allocated before the clock starts, so allocation
  // is not timed.
  std::vector<char> buffer(longest);
  const auto start = std::chrono::steady_clock::now();
  for (const RecordAccess& access : reads.accesses) {
    const int descriptor = ::open(reads.paths[access.path].c_str(), O_RDONLY | O_CLOEXEC);
    // The replay goes by what open returns now, not by the recorded flag; a path that still fails
    // costs just the open.
    if (descriptor < 0) continue;
    // pread takes the offset itself, which saves a separate seek; the data is not looked at.
    [[maybe_unused]] const ssize_t got =
        ::pread(descriptor, buffer.data(), access.length, access.offset);
    ::close(descriptor);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace qm::bench
