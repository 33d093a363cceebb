// Which host files a write may not reach: the database's. A database file is known three ways,
// since no one of them holds on every volume: by device and inode (a hard link, a bind mount);
// by the directory it stands in, spelt as that directory's parents list it, and its name in any
// letter case (a FAT or exFAT volume through FUSE, where each spelling of a path has an inode
// number of its own, and inode numbers change when the kernel drops its caches); and by the
// file its path leads to now, looked at again whenever a write is checked. The caller says
// which files are the database's and refuses what Guards says.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "host/files/file_lookup.h"

namespace qm {

class DatabaseGuard {
 public:
  explicit DatabaseGuard(FileLookup& lookup = RealFileLookup()) : lookup_(&lookup) {}

  // A database file's path, which need not exist: a file later put under that name in any
  // letter case is one too.
  void Protect(const std::string& path);
  // A file as the kernel knows it, whatever its names: device and inode.
  using Identity = std::pair<dev_t, ino_t>;
  void ProtectIdentity(Identity identity);

  // Whether writing to path (which need not exist yet) could change a database file.
  bool Guards(const std::string& path);
  // Whether the open file is a database file: by its identity, or by the path it was reached
  // by (/proc/self/fd), as Guards.
  bool GuardsOpenFile(int descriptor);

 private:
  struct ProtectedName {
    std::string directory;  // as ResolveAsDos spells it
    Identity directoryIdentity;
    std::string name;
  };

  bool IsProtected(Identity identity) const;
  bool IsProtectedName(const std::string& resolvedPath);
  // Whether the file is one that a database file's path leads to now.
  bool IsProtectedFileNow(const struct stat& status);

  FileLookup* lookup_;
  std::vector<Identity> identities_;
  std::vector<ProtectedName> names_;
};

}  // namespace qm
