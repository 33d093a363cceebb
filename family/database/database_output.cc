// The database's files by name, and by device and inode through any link (host/files's
// database guard).
#include "family/database/database_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host/common/command_line.h"
#include "host/files/database_guard.h"

namespace qm {

bool IsDatabaseFileName(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "INDIV2.DAT" || name == "MARR2.DAT" || name == "NAME2.DAT";
}

namespace {

// The database's three files, as the program protects them.
DatabaseGuard GuardOf(const DatabasePath& database, FileLookup& lookup) {
  DatabaseGuard guard(lookup);
  if (database.IsGedcom()) {
    guard.Protect(database.path);  // a GEDCOM file is its database's one file
    return guard;
  }
  const std::string& directory = database.path;
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
    guard.Protect(directory + "/" + name);
  }
  // A database file under another spelling (indiv2.dat), as the database is read.
  std::vector<std::string> names;
  if (lookup.ListNames(directory, names)) {
    for (const std::string& name : names) {
      if (IsDatabaseFileName(name)) guard.Protect(directory + "/" + name);
    }
  }
  return guard;
}

}  // namespace

// As the program refuses a report file that is one of the database's files.
void CheckOutputIsNotDatabase(const std::string& output, const DatabasePath& database,
                              FileLookup& lookup) {
  if (GuardOf(database, lookup).Guards(output)) {
    throw CommandFailure(output + ": Permission denied");
  }
}

void CheckStandardOutputIsNotDatabase(const DatabasePath& database, FileLookup& lookup) {
  struct stat output {};
  // Only a regular file can be a database file; a closed standard output fails when written.
  if (!lookup.DescriptorStat(STDOUT_FILENO, output) || !S_ISREG(output.st_mode)) return;
  if (GuardOf(database, lookup).GuardsOpenFile(STDOUT_FILENO)) {
    throw CommandFailure("standard output: Permission denied");
  }
}

}  // namespace qm
