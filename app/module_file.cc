// Reading the headers of a shared object through pread(2), never by mapping it.
#include "app/module_file.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace qm {

namespace {

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif

// Whether count items of size bytes from offset lie within a file of fileSize bytes.
bool Within(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize) {
  if (size != 0 && count > UINT64_MAX / size) return false;
  const uint64_t length = count * size;
  return offset <= fileSize && length <= fileSize - offset;
}

bool ReadAt(int descriptor, void* into, size_t length, off_t offset) {
  auto* bytes = static_cast<char*>(into);
  while (length > 0) {
    const ssize_t got = ::pread(descriptor, bytes, length, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    length -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

bool CheckOpened(int descriptor, std::string& error) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = "is not a regular file";
    return false;
  }
  const auto fileSize = static_cast<uint64_t>(status.st_size);
  ElfW(Ehdr) header{};
  const size_t headerBytes = std::min<uint64_t>(fileSize, sizeof header);
  if (!ReadAt(descriptor, &header, headerBytes, 0)) {
    error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  const bool elf = std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0;
  if (headerBytes < sizeof header && (elf || headerBytes < SELFMAG)) {
    error = "is cut short: " + std::to_string(fileSize) + " bytes, no whole ELF header";
    return false;
  }
  if (!elf || header.e_ident[EI_CLASS] != kNativeClass ||
      header.e_phentsize != sizeof(ElfW(Phdr))) {
    error = "is not a shared object of this machine";
    return false;
  }
  const auto cutShort = [&](const char* what) {
    error = "is cut short: " + std::to_string(fileSize) + " bytes end inside its " + what;
    return false;
  };
  if (!Within(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), fileSize)) {
    return cutShort("program headers");
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAt(descriptor, segments.data(), segments.size() * sizeof(ElfW(Phdr)),
              static_cast<off_t>(header.e_phoff))) {
    return cutShort("program headers");
  }
  for (const ElfW(Phdr) & segment : segments) {
    if (!Within(segment.p_offset, segment.p_filesz, 1, fileSize)) return cutShort("segments");
  }
  if (!Within(header.e_shoff, header.e_shnum, header.e_shentsize, fileSize)) {
    return cutShort("section headers");
  }
  return true;
}

}  // namespace

bool IsWholeElfFile(const std::string& path, std::string& error) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  const bool whole = CheckOpened(descriptor, error);
  ::close(descriptor);
  return whole;
}

}  // namespace qm
