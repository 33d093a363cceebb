// O_TMPFILE and linkat through /proc/self/fd: the new file has no name until it is complete. It
// gets a short random name beside the target only for the moment between linkat, which cannot
// replace a file, and the rename that can.
#include "host/printer/replacing_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>

namespace qm {

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file the path leads to through its links, when there is one; else the path itself.
std::string FinalTarget(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string StandInName(const std::string& directory) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::minstd_rand random(std::random_device{}());
  std::string name = directory + "/.quillmark-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

std::unique_ptr<ReplacingFile> ReplacingFile::Open(const std::string& path, int& error) {
  std::unique_ptr<ReplacingFile> file(new ReplacingFile);
  file->target_ = FinalTarget(path);
  const std::string directory = DirectoryOf(file->target_);
  file->descriptor_ = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file->descriptor_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files here: a named one, made only where nothing has its name.
    std::string name = directory + "/.quillmark-XXXXXX";
    file->descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (file->descriptor_ >= 0) file->namedPath_ = name;
  }
  if (file->descriptor_ < 0) {
    error = errno;
    return nullptr;
  }
  // The file it replaces keeps its permissions; a new one has 0666 less the umask.
  struct stat status {};
  if (::stat(file->target_.c_str(), &status) == 0) {
    (void)::fchmod(file->descriptor_, status.st_mode & 07777);
  } else if (!file->namedPath_.empty()) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(file->descriptor_, 0666 & ~mask);
  }
  return file;
}

ReplacingFile::~ReplacingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!namedPath_.empty()) ::unlink(namedPath_.c_str());
}

int ReplacingFile::Commit() {
  std::string name = namedPath_;
  if (name.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
    for (int attempt = 0; attempt < 100 && name.empty(); ++attempt) {
      std::string candidate = StandInName(DirectoryOf(target_));
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name = std::move(candidate);
      } else if (errno != EEXIST) {
        return errno;
      }
    }
    if (name.empty()) return EEXIST;
    namedPath_ = name;  // removed by the destructor should the rename fail
  }
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  if (closed != 0 && errno != EINTR) return errno;
  if (::rename(name.c_str(), target_.c_str()) != 0) return errno;
  namedPath_.clear();
  return 0;
}

}  // namespace qm
