// The byte sources: memory, and a file read with read(2) (interrupted reads retried).
#include "gedcom/byte_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qm::gedcom {

size_t MemoryByteSource::Read(char* buffer, size_t size, std::error_code& /*error*/) {
  const size_t count = std::min(size, bytes_.size());
  std::memcpy(buffer, bytes_.data(), count);
  bytes_.remove_prefix(count);
  return count;
}

FileByteSource::FileByteSource(const std::string& path) {
  descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor_ < 0) openError_ = std::error_code(errno, std::generic_category());
}

FileByteSource::~FileByteSource() {
  if (descriptor_ >= 0) close(descriptor_);
}

size_t FileByteSource::Read(char* buffer, size_t size, std::error_code& error) {
  if (descriptor_ < 0) {
    error = openError_;
    return 0;
  }
  for (;;) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno == EINTR) continue;
    error = std::error_code(errno, std::generic_category());
    return 0;
  }
}

size_t FileRangeByteSource::Read(char* buffer, size_t size, std::error_code& error) {
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, end_ - at_));
  if (wanted == 0) return 0;
  for (;;) {
    const ssize_t count = pread(descriptor_, buffer, wanted, static_cast<off_t>(at_));
    if (count >= 0) {
      at_ += static_cast<uint64_t>(count);
      return static_cast<size_t>(count);
    }
    if (errno == EINTR) continue;
    error = std::error_code(errno, std::generic_category());
    return 0;
  }
}

}  // namespace qm::gedcom
