// The host file system through plain POSIX calls: one open(2), pread(2) or write(2) per request,
// nothing cached. Name lookup without regard to case is DosFiles' job, not this file's.
#include "host/files/posix_file_system.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code PosixFileSystem::IsDirectory(const std::string& path, bool& isDirectory) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return LastError();
  isDirectory = S_ISDIR(status.st_mode);
  return {};
}

std::error_code PosixFileSystem::ListDirectory(const std::string& path,
                                               std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return LastError();
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // Follow the link (or ask, on file systems that do not say): a link to a directory is a
      // directory to DOS.
      struct stat status {};
      isDirectory = ::stat((path + "/" + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    entries.push_back({std::move(name), isDirectory});
    errno = 0;
  }
  std::error_code error = errno != 0 ? LastError() : std::error_code{};
  ::closedir(directory);
  return error;
}

std::error_code PosixFileSystem::OpenForReading(const std::string& path, bool createIfMissing,
                                                Handle& handle) {
  int flags = O_RDONLY | O_CLOEXEC | (createIfMissing ? O_CREAT : 0);
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return LastError();
  handle = descriptor;
  return {};
}

std::error_code PosixFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer,
                                        size_t length, size_t& bytesRead) {
  bytesRead = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (bytesRead < length) {
    ssize_t got = ::pread(handle, bytes + bytesRead, length - bytesRead,
                          static_cast<off_t>(offset + static_cast<int64_t>(bytesRead)));
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (got == 0) break;  // end of file
    bytesRead += static_cast<size_t>(got);
  }
  return {};
}

std::error_code PosixFileSystem::CreateForWriting(const std::string& path, Handle& handle) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return LastError();
  handle = descriptor;
  return {};
}

std::error_code PosixFileSystem::Write(Handle handle, const void* data, size_t length) {
  const auto* bytes = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t put = ::write(handle, bytes, length);
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (put == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes += put;
    length -= static_cast<size_t>(put);
  }
  return {};
}

std::error_code PosixFileSystem::Close(Handle handle) {
  // A failed close still releases the descriptor on Linux; retrying could close another file.
  if (::close(handle) != 0 && errno != EINTR) return LastError();
  return {};
}

}  // namespace qm
