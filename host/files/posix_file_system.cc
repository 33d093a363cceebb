// The host file system through plain POSIX calls: one open(2), pread(2) or write(2) per request,
// nothing cached. Name lookup without regard to case is DosFiles' job, not this file's.
#include "host/files/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>

namespace qm {

namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }
std::error_code Error(std::errc error) { return std::make_error_code(error); }

// A FIFO or a socket stands where a file belongs: neither can be read at an offset, and either
// could keep an open or a read waiting for another program.
std::error_code NotAFile() { return Error(std::errc::operation_not_supported); }

bool IsPipeOrSocket(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode); }

// Every open: O_NONBLOCK, so that a FIFO does not wait for its other end nor a device for its
// line; O_NOCTTY, so that a terminal device never becomes the program's terminal.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The error of a failed open. A socket cannot be opened at all (ENXIO), nor a FIFO for writing
// while nothing reads it: both are refused as what stands where a file belongs.
std::error_code OpenError(const std::string& path) {
  const std::error_code error = LastError();
  struct stat status {};
  if (error == std::errc::no_such_device_or_address && ::stat(path.c_str(), &status) == 0 &&
      IsPipeOrSocket(status.st_mode)) {
    return NotAFile();
  }
  return error;
}

// A regular file waits for nothing, so it is written as usual; a device keeps O_NONBLOCK and
// fails at once ("Device I/O error") when it has nothing to give or take. A record file is read
// with O_NONBLOCK left on: a regular file's reads never wait whatever the flag, and clearing it
// would cost two system calls on every record read.
std::error_code ClearNonBlocking(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) return LastError();
  return {};
}

// A read at an offset of what cannot be read so: a FIFO or socket is refused as at its open; a
// device that cannot seek (a terminal) gives its own error.
std::error_code UnseekableError(int descriptor) {
  const std::error_code error = LastError();
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && IsPipeOrSocket(status.st_mode)) return NotAFile();
  return error;
}

}  // namespace

void PosixFileSystem::Interrupted() {
  if (host_ != nullptr) host_->OnWork();
}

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

bool PosixFileSystem::WasLookedAt(const std::string& path) const {
  return std::find(lookedAt_.begin(), lookedAt_.end(), path) != lookedAt_.end();
}

// A list reads the same few files thousands of times, each read its own open. The first open of
// a name looks at what it reached; the later ones only open it and read, since what could stand
// there instead is still refused: a socket fails to open, a FIFO (which opens at once with
// O_NONBLOCK) fails its pread with ESPIPE and ReadAt refuses it then, and a device or directory
// gives the errors of its reads as before.
std::error_code PosixFileSystem::OpenForReading(const std::string& path, Handle& handle) {
  int descriptor;
  while ((descriptor = ::open(path.c_str(), O_RDONLY | kOpenFlags)) < 0 && errno == EINTR) {
    Interrupted();
  }
  if (descriptor < 0) return OpenError(path);
  if (WasLookedAt(path)) {
    handle = descriptor;
    return {};
  }
  struct stat status {};
  std::error_code error;
  if (::fstat(descriptor, &status) != 0) {
    error = LastError();
  } else if (IsPipeOrSocket(status.st_mode)) {
    error = NotAFile();
  } else if (S_ISREG(status.st_mode)) {
    guard_.ProtectIdentity({status.st_dev, status.st_ino});
    if (lookedAt_.size() == kMostLookedAt) lookedAt_.erase(lookedAt_.begin());
    lookedAt_.push_back(path);
  }
  if (error) {
    ::close(descriptor);
    return error;
  }
  handle = descriptor;
  return {};
}

std::error_code PosixFileSystem::ReadAt(Handle handle, int64_t offset, void* buffer, size_t length,
                                        size_t& bytesRead) {
  bytesRead = 0;
  auto* bytes = static_cast<char*>(buffer);
  // At least one pread, even for no bytes: it is what refuses a FIFO opened by a name looked at
  // before.
  do {
    ssize_t got = ::pread(handle, bytes + bytesRead, length - bytesRead,
                          static_cast<off_t>(offset + static_cast<int64_t>(bytesRead)));
    if (got < 0) {
      if (errno == ESPIPE) return UnseekableError(handle);
      if (errno != EINTR) return LastError();
      Interrupted();
      continue;
    }
    if (got == 0) break;  // end of file
    bytesRead += static_cast<size_t>(got);
  } while (bytesRead < length);
  return {};
}

std::error_code PosixFileSystem::CreateForWriting(const std::string& path, Handle& handle) {
  // Not truncated by the open: a protected file must be known as such before anything changes.
  // A database file that is missing is refused by its name, so that no report takes its place.
  if (Guards(path)) return Error(std::errc::permission_denied);
  struct stat status {};
  int descriptor;
  while ((descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | kOpenFlags, 0666)) < 0 &&
         errno == EINTR) {
    Interrupted();
  }
  if (descriptor < 0) return OpenError(path);
  std::error_code error;
  if (::fstat(descriptor, &status) != 0) {
    error = LastError();
  } else if (IsPipeOrSocket(status.st_mode)) {
    error = NotAFile();
  } else if (guard_.GuardsOpenFile(descriptor)) {
    error = Error(std::errc::permission_denied);  // a link put in place since the look
  } else if (S_ISREG(status.st_mode)) {
    if (::ftruncate(descriptor, 0) != 0) {
      error = LastError();
    } else {
      error = ClearNonBlocking(descriptor);
    }
  }
  if (error) {
    ::close(descriptor);
    return error;
  }
  handle = descriptor;
  return {};
}

std::error_code PosixFileSystem::Write(Handle handle, const void* data, size_t length) {
  const auto* bytes = static_cast<const char*>(data);
  while (length > 0) {
    ssize_t put = ::write(handle, bytes, length);
    if (put < 0) {
      if (errno != EINTR) return LastError();  // EFBIG past a file size limit: "Disk full"
      Interrupted();
      continue;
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

void PosixFileSystem::ProtectFromWriting(const std::string& path) {
  // A database chosen (again): the files that its names now lead to are looked at afresh, and
  // protected, at their next reads.
  lookedAt_.clear();
  guard_.Protect(path);
}

bool PosixFileSystem::Guards(const std::string& path) { return guard_.Guards(path); }

bool PosixFileSystem::GuardsOpenFile(int descriptor) { return guard_.GuardsOpenFile(descriptor); }

bool PosixFileSystem::GuardsEntry(int directory, const std::string& directoryPath,
                                  const std::string& name) {
  return guard_.RefusesEntry(directory, directoryPath, name) != Refusal::kNone;
}

}  // namespace qm
