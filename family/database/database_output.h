// A command's output kept off the family databases, as the program refuses a report file that is
// one of its database's files. Failures are CommandFailure (host/common/command_line.h).
#pragma once

#include <string>

#include "family/database/database_list.h"
#include "host/common/replacing_file.h"
#include "host/files/database_guard.h"
#include "host/files/file_lookup.h"

namespace qm {

// INDIV2.DAT, MARR2.DAT or NAME2.DAT in any letter case.
bool IsDatabaseFileName(std::string name);

// What a refused output is, as a message says it after "Permission denied": "it is a GEDCOM
// file", ...; empty for the database's own files, which the message names by "Permission
// denied" alone.
std::string RefusalWords(Refusal refusal);

// An output may not be one of the database's own files (the GEDCOM file being read, a PAF
// database's three files), by device and inode through any link, or by a database file's name
// as a volume that folds letter case compares it in the database directory (which the program
// would later take for the database's), that directory spelt in any letter case
// (host/files/database_guard.h); nor any other family database (a file that begins as a GEDCOM
// file does, a PAF database's file beside the one read, or a new file under such a name), nor a
// layer of an overlay that shows the database. Refusals say "FILE: Permission denied", with what
// the file is: "(it is the file being read)", "(it is a file of the database being read)", "(it
// is a GEDCOM file)".
void CheckOutputIsNotDatabase(const std::string& output, const DatabasePath& database,
                              FileLookup& lookup = RealFileLookup());
// The same for standard output, which the shell opened (> DIR/MARR2.DAT, >>, 1<>): a file that
// is a family database, by device and inode, by what it holds or by the path the shell opened,
// is refused before anything is written: "standard output: Permission denied (...)", as above.
void CheckStandardOutputIsNotDatabase(const DatabasePath& database,
                                      FileLookup& lookup = RealFileLookup());
// The check an output file asks, through the directory it is renamed into, as it is opened and
// again just before it takes its name (host/common/replacing_file.h): the same refusals as
// CheckOutputIsNotDatabase, as errors that say "Permission denied" and, where there is one,
// what the file is.
ReplacingFile::TargetCheck OutputCheckFor(const DatabasePath& database,
                                          FileLookup& lookup = RealFileLookup());

}  // namespace qm
