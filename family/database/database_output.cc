// The database's files by name, and by device and inode through any link, and every family
// database by what it is (host/files's database guard).
#include "family/database/database_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "host/common/command_line.h"

namespace qm {

bool IsDatabaseFileName(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "INDIV2.DAT" || name == "MARR2.DAT" || name == "NAME2.DAT";
}

std::string RefusalWords(Refusal refusal) { return std::string(RefusalReason(refusal)); }

namespace {

// The database's own files, as the program protects them.
std::shared_ptr<DatabaseGuard> GuardOf(const DatabasePath& database, FileLookup& lookup) {
  auto guard = std::make_shared<DatabaseGuard>(lookup);
  if (database.IsGedcom()) {
    guard->Protect(database.path);  // a GEDCOM file is its database's one file
    return guard;
  }
  const std::string& directory = database.path;
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
    guard->Protect(directory + "/" + name);
  }
  // A database file under another spelling (indiv2.dat), as the database is read.
  std::vector<std::string> names;
  if (lookup.ListNames(directory, names)) {
    for (const std::string& name : names) {
      if (IsPafDatabaseFileName(name)) guard->Protect(directory + "/" + name);
    }
  }
  return guard;
}

// The database's own files are named by what they are to the run: the file being read.
[[noreturn]] void Refuse(const std::string& what, Refusal refusal, const DatabasePath& database) {
  const std::string words = refusal != Refusal::kProtected ? RefusalWords(refusal)
                            : database.IsGedcom()          ? "it is the file being read"
                                                  : "it is a file of the database being read";
  throw CommandFailure(what + ": Permission denied" + (words.empty() ? "" : " (" + words + ")"));
}

}  // namespace

// As the program refuses a report file that is one of the database's files.
void CheckOutputIsNotDatabase(const std::string& output, const DatabasePath& database,
                              FileLookup& lookup) {
  Refusal refusal = GuardOf(database, lookup)->Refuses(output);
  // Not even a new one: the program would take the directory for a database.
  if (refusal == Refusal::kNone && IsPafDatabaseFileName(output.substr(output.rfind('/') + 1))) {
    refusal = Refusal::kPafDatabaseFile;
  }
  if (refusal != Refusal::kNone) Refuse(output, refusal, database);
}

void CheckStandardOutputIsNotDatabase(const DatabasePath& database, FileLookup& lookup) {
  struct stat output {};
  // Only a regular file can be a database file; a closed standard output fails when written.
  if (!lookup.DescriptorStat(STDOUT_FILENO, output) || !S_ISREG(output.st_mode)) return;
  Refusal refusal = GuardOf(database, lookup)->RefusesOpenFile(STDOUT_FILENO);
  std::string reached;
  if (refusal == Refusal::kNone && lookup.ReadLink("/proc/self/fd/1", reached) &&
      IsPafDatabaseFileName(reached.substr(reached.rfind('/') + 1))) {
    refusal = Refusal::kPafDatabaseFile;  // made or appended to by the shell
  }
  if (refusal != Refusal::kNone) Refuse("standard output", refusal, database);
}

ReplacingFile::TargetCheck OutputCheckFor(const DatabasePath& database, FileLookup& lookup) {
  std::shared_ptr<DatabaseGuard> guard = GuardOf(database, lookup);
  return [guard](int held, const std::string& heldPath, const std::string& name) {
    Refusal refusal = guard->RefusesEntry(held, heldPath, name);
    if (refusal == Refusal::kNone && IsPafDatabaseFileName(name)) {
      refusal = Refusal::kPafDatabaseFile;
    }
    if (refusal == Refusal::kNone) return std::error_code();
    // The database's own files: "Permission denied" as the program says it.
    if (refusal == Refusal::kProtected) return std::make_error_code(std::errc::permission_denied);
    return RefusalError(refusal);
  };
}

}  // namespace qm
