// The byte sources: memory, and a file read with read(2) (interrupted reads retried).
#include "gedcom/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qm::gedcom {

namespace {

class FileChangedCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "gedcom file"; }
  std::string message(int /*value*/) const override { return "the file changed while it was read"; }
};

}  // namespace

std::error_code FileChangedError() {
  static const FileChangedCategory category;
  return {1, category};
}

size_t MemoryByteSource::Read(char* buffer, size_t size, std::error_code& /*error*/) {
  const size_t count = std::min(size, bytes_.size());
  std::memcpy(buffer, bytes_.data(), count);
  bytes_.remove_prefix(count);
  return count;
}

FileByteSource::FileByteSource(const std::string& path) {
  descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor_ < 0) {
    openError_ = std::error_code(errno, std::generic_category());
    return;
  }
  struct stat status {};
  if (fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
    regular_ = true;
    size_ = static_cast<uint64_t>(status.st_size);
  }
}

FileByteSource::~FileByteSource() {
  if (descriptor_ >= 0) close(descriptor_);
}

size_t FileByteSource::Read(char* buffer, size_t size, std::error_code& error) {
  if (descriptor_ < 0) {
    error = openError_;
    return 0;
  }
  if (regular_) {
    if (at_ == size_) {
      // At the size it had: a file that grew since is no longer the one that was read.
      struct stat status {};
      if (fstat(descriptor_, &status) == 0 && static_cast<uint64_t>(status.st_size) != size_) {
        error = FileChangedError();
      }
      return 0;
    }
    size = static_cast<size_t>(std::min<uint64_t>(size, size_ - at_));
  }
  for (;;) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count > 0) {
      at_ += static_cast<uint64_t>(count);
      return static_cast<size_t>(count);
    }
    if (count == 0) {
      if (regular_) error = FileChangedError();  // ended before its size
      return 0;
    }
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
    if (count == 0) {
      error = FileChangedError();  // the file ends before the part does
      return 0;
    }
    if (count > 0) {
      at_ += static_cast<uint64_t>(count);
      return static_cast<size_t>(count);
    }
    if (errno == EINTR) continue;
    error = std::error_code(errno, std::generic_category());
    return 0;
  }
}

}  // namespace qm::gedcom
