// The database's files known by identity, by the name in their directory, and by what their
// paths lead to at the moment of the check.
#include "host/files/database_guard.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace qm {

namespace {

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

DatabaseGuard::Identity IdentityOf(const struct stat& status) {
  return {status.st_dev, status.st_ino};
}

}  // namespace

void DatabaseGuard::ProtectIdentity(Identity identity) {
  if (!IsProtected(identity)) identities_.push_back(identity);
}

bool DatabaseGuard::IsProtected(Identity identity) const {
  return std::find(identities_.begin(), identities_.end(), identity) != identities_.end();
}

void DatabaseGuard::Protect(const std::string& path) {
  struct stat status {};
  if (lookup_->Stat(path, status)) ProtectIdentity(IdentityOf(status));
  // The name where it stands, and, when it is a link, the file it leads to under that file's
  // own name.
  auto [directory, name] = SplitPath(path);
  const std::string resolvedDirectory = ResolveAsDos(*lookup_, directory);
  std::vector<std::pair<std::string, std::string>> places = {{resolvedDirectory, name}};
  const std::string target = ResolveAsDos(*lookup_, resolvedDirectory + "/" + name);
  if (SplitPath(target) != places.front()) places.push_back(SplitPath(target));
  for (const auto& place : places) {
    const std::string& where = place.first;
    const std::string& file = place.second;
    const bool known = std::any_of(names_.begin(), names_.end(), [&](const ProtectedName& each) {
      return each.directory == where && SameIgnoringAsciiCase(each.name, file);
    });
    if (known) continue;
    Identity directoryIdentity{};
    if (lookup_->Stat(where, status)) directoryIdentity = IdentityOf(status);
    names_.push_back({where, directoryIdentity, file});
  }
}

bool DatabaseGuard::IsProtectedName(const std::string& resolvedPath) {
  const std::pair<std::string, std::string> parts = SplitPath(resolvedPath);
  const std::string& directory = parts.first;
  const std::string& name = parts.second;
  struct stat status {};
  const bool directoryFound = lookup_->Stat(directory, status);
  return std::any_of(names_.begin(), names_.end(), [&](const ProtectedName& each) {
    if (!SameIgnoringAsciiCase(each.name, name)) return false;
    return each.directory == directory ||
           (directoryFound && each.directoryIdentity == IdentityOf(status));
  });
}

bool DatabaseGuard::IsProtectedFileNow(const struct stat& status) {
  if (IsProtected(IdentityOf(status))) return true;
  return std::any_of(names_.begin(), names_.end(), [&](const ProtectedName& each) {
    struct stat now {};
    return lookup_->Stat(each.directory + "/" + each.name, now) &&
           IdentityOf(now) == IdentityOf(status);
  });
}

bool DatabaseGuard::Guards(const std::string& path) {
  const std::string resolved = ResolveAsDos(*lookup_, path);
  struct stat status {};
  if (lookup_->Stat(resolved, status) && IsProtectedFileNow(status)) return true;
  return IsProtectedName(resolved);
}

bool DatabaseGuard::GuardsOpenFile(int descriptor) {
  struct stat status {};
  if (lookup_->DescriptorStat(descriptor, status) && IsProtectedFileNow(status)) return true;
  std::string reached;
  if (!lookup_->ReadLink("/proc/self/fd/" + std::to_string(descriptor), reached) ||
      reached.empty() || reached.front() != '/') {
    return false;  // a pipe, a socket, or no /proc
  }
  return IsProtectedName(ResolveAsDos(*lookup_, reached));
}

}  // namespace qm
