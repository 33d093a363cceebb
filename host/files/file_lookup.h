// What the guard of the database's files asks of the host's file system: the status of a path
// or an open file, the names a directory lists, where a link leads. On a FAT or exFAT volume
// mounted through FUSE every letter-case spelling of a path is a file of its own to the kernel,
// with an inode number of its own that changes again when the caches are dropped; the guard
// cannot rest on device and inode alone there (database_guard.h).
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace qm {

// Abstract so that the tests can stand in a volume whose inode numbers change; the real one
// is PosixFileLookup.
class FileLookup {
 public:
  virtual ~FileLookup() = default;

  // stat(2), lstat(2), fstat(2): whether the call succeeded.
  virtual bool Stat(const std::string& path, struct stat& status) = 0;
  virtual bool LinkStat(const std::string& path, struct stat& status) = 0;
  virtual bool DescriptorStat(int descriptor, struct stat& status) = 0;
  // What the symbolic link holds (readlink(2)); for /proc/self/fd/N, the path the open file
  // was reached by.
  virtual bool ReadLink(const std::string& path, std::string& target) = 0;
  // The names the directory holds, "." and ".." left out.
  virtual bool ListNames(const std::string& directory, std::vector<std::string>& names) = 0;
  // Up to most of the first bytes of the regular file at path, opened without blocking and
  // without becoming a terminal; false for anything that is not a regular file.
  virtual bool ReadStart(const std::string& path, std::string& bytes, size_t most) = 0;
};

class PosixFileLookup final : public FileLookup {
 public:
  bool Stat(const std::string& path, struct stat& status) override;
  bool LinkStat(const std::string& path, struct stat& status) override;
  bool DescriptorStat(int descriptor, struct stat& status) override;
  bool ReadLink(const std::string& path, std::string& target) override;
  bool ListNames(const std::string& directory, std::vector<std::string>& names) override;
  bool ReadStart(const std::string& path, std::string& bytes, size_t most) override;
};

// The one the program and the commands use.
FileLookup& RealFileLookup();

// The absolute path that path leads to, every symbolic link on the way and at its end followed,
// each component spelt as its directory lists it: where the name as given is found (as on a
// FAT-family volume, whatever its letter case) but not listed, the listed name that a folding
// volume takes it for (name_folding.h) stands in for it. From the
// first component that is not there, the rest is kept as given. Two paths to the same file on
// such a volume, in any letter case, come out the same.
std::string ResolveAsDos(FileLookup& lookup, const std::string& path);

}  // namespace qm
