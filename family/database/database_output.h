// A command's output kept off the database's own files, as the program refuses a report file
// that is one of them. Failures are CommandFailure (host/common/command_line.h).
#pragma once

#include <string>

#include "family/database/database_list.h"
#include "host/files/file_lookup.h"

namespace qm {

// INDIV2.DAT, MARR2.DAT or NAME2.DAT in any letter case.
bool IsDatabaseFileName(std::string name);

// An output that would be one of the database's own files, by device and inode through any
// link, or by a database file's name in any letter case in the database directory (which the
// program would later take for the database's), that directory spelt in any letter case on a
// volume that folds it (host/files/database_guard.h), is refused: "FILE: Permission denied".
void CheckOutputIsNotDatabase(const std::string& output, const DatabasePath& database,
                              FileLookup& lookup = RealFileLookup());
// The same for standard output, which the shell opened (> DIR/MARR2.DAT, >>, 1<>): a file that
// is one of the database's own, by device and inode or by the path the shell opened, is refused
// before anything is written: "standard output: Permission denied".
void CheckStandardOutputIsNotDatabase(const DatabasePath& database,
                                      FileLookup& lookup = RealFileLookup());

}  // namespace qm
