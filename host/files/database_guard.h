// Which host files a write may not reach: the family databases'. The files the caller names
// (the file being read, the database's files) are known three ways, since no one of them holds
// on every volume: by device and inode (a hard link, a bind mount); by the directory they stand
// in, spelt as that directory's parents list it, and their name as a volume that folds letter
// case compares it (name_folding.h: a FAT, exFAT or NTFS volume through FUSE, where each
// spelling of a path has an inode number of its own that changes when the kernel drops its
// caches; a casefolded directory); and by the file their path leads to now, looked at again
// whenever a write is checked. Besides those, any file that is a family database by what it is
// is never written over: one that begins as a GEDCOM file does, whatever its name, and a PAF
// database's INDIV2.DAT, MARR2.DAT or NAME2.DAT; nor is anything written into a layer of a
// mounted overlay whose merged view holds a protected file, where the same file is two files to
// the kernel. On a folding volume every listed name that the target's name folds to is looked
// at, since that is the file a write to the name would replace.
//
// A check can be made through a directory held open (RefusesEntry), so that a writer that
// renames into that directory checks the very name it renames over, whatever has become of the
// path that led there. The caller says which files are protected and refuses what the guard
// refuses; the reasons are words a message can use.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "host/files/file_lookup.h"

namespace qm {

// Why a write is refused.
enum class Refusal {
  kNone,
  kProtected,        // one of the files the guard was told of
  kGedcomFile,       // begins as a GEDCOM file does
  kPafDatabaseFile,  // INDIV2.DAT, MARR2.DAT or NAME2.DAT in any letter case
  kOverlayLayer,     // in a layer of an overlay whose merged view holds a protected file
};

// What the refused file is, as a message says it after "Permission denied": "it is a GEDCOM
// file", "it is a file of a PAF database", ...; empty for kNone and kProtected, which only the
// caller can name.
std::string_view RefusalReason(Refusal refusal);
// The refusal as an error: "Permission denied" (std::errc::permission_denied) to the DOS
// messages, its reason as its message; RefusalOf gives it back (kNone for any other error).
std::error_code RefusalError(Refusal refusal);
Refusal RefusalOf(std::error_code error);

// Whether the bytes (a file's first ones) begin as a GEDCOM file does: "0 HEAD" after an
// optional byte order mark and white space, in UTF-8, an 8-bit set or UTF-16.
bool BeginsAsGedcom(std::string_view bytes);
// INDIV2.DAT, MARR2.DAT or NAME2.DAT as a folding volume compares names.
bool IsPafDatabaseFileName(std::string_view name);

class DatabaseGuard {
 public:
  explicit DatabaseGuard(FileLookup& lookup = RealFileLookup()) : lookup_(&lookup) {}

  // A protected file's path, which need not exist: a file later put under that name in any
  // letter case is one too.
  void Protect(const std::string& path);
  // A file as the kernel knows it, whatever its names: device and inode.
  using Identity = std::pair<dev_t, ino_t>;
  void ProtectIdentity(Identity identity);

  // Why writing to path (which need not exist yet), or replacing the file its links lead to,
  // could change a protected file or a family database; kNone when it could not.
  Refusal Refuses(const std::string& path);
  // The same for the name in the directory held open as directory, as a rename into that
  // directory would replace it; where there is no /proc to look through the descriptor, in the
  // directory at directoryPath.
  Refusal RefusesEntry(int directory, const std::string& directoryPath, const std::string& name);
  // Whether the open file is one: by its identity, by what it holds, or by the path it was
  // reached by (/proc/self/fd) as a protected file's name. (A new file just made under a PAF
  // database file's name is not one: Refuses says so before it is made.)
  Refusal RefusesOpenFile(int descriptor);

  bool Guards(const std::string& path) { return Refuses(path) != Refusal::kNone; }
  bool GuardsOpenFile(int descriptor) { return RefusesOpenFile(descriptor) != Refusal::kNone; }

 private:
  struct ProtectedName {
    std::string directory;  // as ResolveAsDos spells it
    Identity directoryIdentity;
    std::string name;
  };

  bool IsProtected(Identity identity) const;
  bool IsProtectedName(const std::string& spelledDirectory, const struct stat* directoryStatus,
                       const std::string& name) const;
  // Whether the file is one that a protected file's path leads to now.
  bool IsProtectedFileNow(const struct stat& status);
  // The name in a directory reached as lookupDirectory (a path, or an open directory's
  // /proc/self/fd) and spelt as spelledDirectory.
  Refusal RefusesAt(const std::string& lookupDirectory, const std::string& spelledDirectory,
                    const std::string& name);
  Refusal RefusesFile(const std::string& path);
  bool InLayerOfOverlayShowingProtected(const std::string& spelledDirectory);

  FileLookup* lookup_;
  std::vector<Identity> identities_;
  std::vector<ProtectedName> names_;
};

}  // namespace qm
