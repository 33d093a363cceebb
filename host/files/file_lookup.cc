// The file status calls as POSIX gives them, and the walk that spells a path as its directories
// list it.
#include "host/files/file_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <climits>
#include <deque>

#include "host/files/name_folding.h"

namespace qm {

bool PosixFileLookup::Stat(const std::string& path, struct stat& status) {
  return ::stat(path.c_str(), &status) == 0;
}

bool PosixFileLookup::LinkStat(const std::string& path, struct stat& status) {
  return ::lstat(path.c_str(), &status) == 0;
}

bool PosixFileLookup::DescriptorStat(int descriptor, struct stat& status) {
  return ::fstat(descriptor, &status) == 0;
}

bool PosixFileLookup::ReadLink(const std::string& path, std::string& target) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(length));
  return true;
}

bool PosixFileLookup::ListNames(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* stream = ::opendir(directory.c_str());
  if (stream == nullptr) return false;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(stream);
  return true;
}

bool PosixFileLookup::ReadStart(const std::string& path, std::string& bytes, size_t most) {
  bytes.clear();
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  bytes.resize(regular ? most : 0);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = ::read(descriptor, bytes.data() + got, bytes.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  bytes.resize(got);
  ::close(descriptor);
  return regular;
}

FileLookup& RealFileLookup() {
  static PosixFileLookup lookup;
  return lookup;
}

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them before ELOOP

void AppendComponents(const std::string& path, std::deque<std::string>& components, bool atFront) {
  std::deque<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (atFront) {
    components.insert(components.begin(), parts.begin(), parts.end());
  } else {
    components.insert(components.end(), parts.begin(), parts.end());
  }
}

std::string ParentOf(const std::string& resolved) {
  const size_t slash = resolved.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : resolved.substr(0, slash);
}

// The name as the directory lists it: the name itself when listed, else the first listed name
// that a folding volume takes it for; the name itself when neither.
std::string ListedName(FileLookup& lookup, const std::string& directory, const std::string& name) {
  std::vector<std::string> names;
  if (!lookup.ListNames(directory.empty() ? "/" : directory, names)) return name;
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  const auto match = std::find_if(names.begin(), names.end(), [&](const std::string& listed) {
    return SameNameWhenFolded(listed, name);
  });
  return match != names.end() ? *match : name;
}

}  // namespace

std::string ResolveAsDos(FileLookup& lookup, const std::string& path) {
  std::deque<std::string> pending;
  if (path.empty() || path.front() != '/') {
    char here[PATH_MAX];
    if (::getcwd(here, sizeof here) != nullptr) AppendComponents(here, pending, false);
  }
  AppendComponents(path, pending, false);
  std::string resolved;  // "" is the root
  int links = 0;
  while (!pending.empty()) {
    std::string name = std::move(pending.front());
    pending.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      resolved = ParentOf(resolved);
      continue;
    }
    struct stat status {};
    if (!lookup.LinkStat(resolved + "/" + name, status)) {
      // Not there: nothing further can be listed, so the rest stays as given.
      resolved += "/" + name;
      for (const std::string& rest : pending) resolved += "/" + rest;
      break;
    }
    const std::string candidate = resolved + "/" + ListedName(lookup, resolved, name);
    std::string target;
    if (S_ISLNK(status.st_mode) && links < kMostLinks && lookup.ReadLink(candidate, target)) {
      ++links;
      if (!target.empty() && target.front() == '/') resolved.clear();
      AppendComponents(target, pending, true);
      continue;
    }
    resolved = candidate;
  }
  return resolved.empty() ? "/" : resolved;
}

}  // namespace qm
