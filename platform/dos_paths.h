// DOS paths turned into host paths: the drive map, the forming of a host path from a DOS path
// ("C:\PAF\DATA\INDIV2.DAT", "paf/indiv2.dat", "A:NAME2.DAT") and the finding of its names on
// disk without regard to letter case. Opening, reading, writing and find-first matching are
// DosFiles' (platform/dos_files.h); this file only says which host path a DOS path names.
//
// Forming: a path starts at its drive's root when it begins with "\" or "/", else at the drive's
// current directory; "\" and "/" both separate; "." is skipped and ".." goes up one directory,
// never above the drive's root (as at the root of a DOS drive).
// Resolving: each directory, and then the last name, is taken as asked when the host has it so,
// else as the entry of its directory that matches without regard to case (the least in byte
// order when several do, so the choice never depends on the directory's order).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

// Why a DOS path names no host path.
enum class PathFault {
  none,
  badFileName,   // no name at the end, or a character no DOS name holds
  diskNotReady,  // the drive stands for no host directory
  pathNotFound,  // a directory on the way is missing
};

class DosPaths {
 public:
  // Wildcards (* and ?) are bad in a file's name, and allowed in a search pattern's last name.
  enum class NameUse { File, Pattern };

  explicit DosPaths(HostFileSystem& hostFiles);
  DosPaths(const DosPaths&) = delete;
  DosPaths& operator=(const DosPaths&) = delete;

  // Maps a drive letter (either case) to a host directory. currentDirectory is the drive's
  // current directory as a DOS path below that root ("\" for the root itself, "\home\ann\paf"
  // for a subdirectory). False for a letter outside A to Z.
  [[nodiscard]] bool MapDrive(char drive, std::string hostRoot, std::string_view currentDirectory);
  [[nodiscard]] bool SetCurrentDrive(char drive);

  // Forms HostPath() from a DOS path. badFileName for a path that ends without a name (a drive
  // alone, a trailing separator) or holds a control character, a ":" past the drive or a
  // wildcard where NameUse forbids it; diskNotReady for an unmapped drive. Allocates nothing
  // once the scratch has grown, as a list reads the same file thousands of times.
  PathFault Form(std::string_view path, NameUse use);
  // The path as asked, joined onto the drive's root ("/" between names, no trailing "/").
  const std::string& HostPath() const { return hostPath_; }
  // The path's last name, as asked.
  std::string_view LastName() const;

  // Sets Resolved() to the host directory that holds the last name, each directory found
  // without regard to case. pathNotFound when one is missing or is no directory.
  PathFault ResolveDirectories();
  // Appends the last name to Resolved(): an existing entry of that name in any case, else the
  // name as asked. With mustSearch, a directory that cannot be listed (one that may be written
  // and entered but not read) gives its error instead: the name may be there in another case,
  // so it does not count as missing.
  std::error_code ResolveLastName(bool mustSearch);
  // The host directory ("" for "/") or file that resolving has reached.
  const std::string& Resolved() const { return resolved_; }

  // Where the name found on disk differs from the name asked for ("indiv2.dat" for
  // "INDIV2.DAT"), the host path found earlier for HostPath(), so that a list that reads the
  // same file thousands of times does not search its directories on every read. nullptr when
  // there is none. Forget drops it (the file went away); Remember keeps Resolved() for
  // HostPath() when the two differ.
  const std::string* FoundEarlier() const;
  void Forget();
  void Remember();

 private:
  struct Drive {
    bool mapped = false;
    std::string root;                  // host directory, no trailing "/" ("" for "/")
    std::vector<std::string> current;  // current directory below the root, one name each
  };
  struct FoundName {
    std::string asked;
    std::string onDisk;
  };

  PathFault FormAnew(std::string_view path, NameUse use);
  std::string_view Component(size_t index) const;
  void Append(std::string_view name);
  // The entry of a host directory whose name matches without regard to case; nullptr when
  // none does, or when the directory cannot be listed (listError then says why).
  const HostFileSystem::DirectoryEntry* FindEntry(const std::string& directory,
                                                  std::string_view name, bool directoryWanted,
                                                  std::error_code* listError = nullptr);

  HostFileSystem& hostFiles_;
  std::array<Drive, 26> drives_{};
  size_t currentDrive_ = 'C' - 'A';
  std::array<FoundName, 4> foundNames_{};
  size_t nextFoundName_ = 0;

  // Scratch, reused by every request so that a record read allocates nothing.
  std::string hostPath_;
  size_t rootLength_ = 0;                // hostPath_[0, rootLength_) is the drive's root
  std::vector<size_t> componentStarts_;  // offset of the "/" in front of each component
  // The last few requests and what they formed: a path asked again (a list reads its files in
  // turn, thousands of times) is formed already, until a drive changes.
  struct FormedPath {
    bool valid = false;
    std::string from;
    NameUse use = NameUse::File;
    PathFault fault = PathFault::none;
    std::string hostPath;
    size_t rootLength = 0;
    std::vector<size_t> componentStarts;
  };
  std::array<FormedPath, 4> formed_{};
  size_t nextFormed_ = 0;
  void ForgetFormed();
  std::string resolved_;
  std::vector<HostFileSystem::DirectoryEntry> entries_;
};

}  // namespace qm
