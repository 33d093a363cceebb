// What the commands share: option parsing through getopt_long with the same messages, the
// day counted from, the database directory checked and read into memory, the output
// file (kept off the database's files, replaced only once complete) and standard output, and
// the failures with their exit statuses.
#pragma once

#include <getopt.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/calendar_dates.h"
#include "commands/commands.h"
#include "commands/family_list.h"
#include "host/common/replacing_file.h"
#include "host/files/file_lookup.h"

namespace qm {

inline constexpr int kFailureStatus = 1;

// A bad option or value: the message, then the hint to --help; status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Anything else that ends a command: the message alone; status 1.
struct CommandFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Walks the options with getopt_long (argument permutation, "--" ending the options).
// onOption gets each option's short code and its argument (nullptr for none); what is left is
// returned, in order. Unknown options and missing arguments throw UsageError.
std::vector<std::string> ParseOptions(const std::vector<std::string>& arguments,
                                      const char* shortOptions, const option* longOptions,
                                      const std::function<void(int, const char*)>& onOption);

// Option values; each throws UsageError naming the option.
FamilyListKind ListOption(const char* value);
// --list given once or more: adds the list to lists unless it is there already.
void AddListOption(std::vector<FamilyListKind>& lists, const char* value);
// The lists to read: those given, or defaults when none was; a list of the living is left out
// beside the whole list it is part of (living-birthdays beside birthdays), whose entries it
// would only give a second time.
std::vector<FamilyListKind> ListsToRead(const std::vector<FamilyListKind>& given,
                                        const std::vector<FamilyListKind>& defaults);
CalendarDate DateOption(const char* option, const char* value);
int NumberOption(const char* option, const char* value, int lowest, int highest);
// --output's value: a file name, or "-" for standard output. An empty one is refused, so that
// "-o $UNSET" in a script does not pass for standard output. /dev/stdout, /dev/fd/1 and
// /proc/self/fd/1 are standard output, written as "-" is: the value is "-" for them.
std::string OutputOption(const char* value);

// The local date today.
CalendarDate Today();

// The database directory: exists and is a directory ("DIR: Path not found" otherwise), made
// canonical.
std::string DatabaseDirectory(const std::vector<std::string>& operands);

// INDIV2.DAT, MARR2.DAT or NAME2.DAT in any letter case.
bool IsDatabaseFileName(std::string name);

// An output that would be one of the database's own files, by device and inode through any
// link, or by a database file's name in any letter case in the database directory (which the
// program would later take for the database's), that directory spelt in any letter case on a
// volume that folds it (host/files/database_guard.h), is refused: "FILE: Permission denied".
void CheckOutputIsNotDatabase(const std::string& output, const std::string& directory,
                              FileLookup& lookup = RealFileLookup());
// The same for standard output, which the shell opened (> DIR/MARR2.DAT, >>, 1<>): a file that
// is one of the database's own, by device and inode or by the path the shell opened, is refused
// before anything is written: "standard output: Permission denied".
void CheckStandardOutputIsNotDatabase(const std::string& directory,
                                      FileLookup& lookup = RealFileLookup());

// The output file, replaced only once complete (host/common/replacing_file.h): opened as the
// new file that takes its place at CommitOutputFile. Failures are CommandFailure("FILE:
// MESSAGE") with the program's messages for the host's errors ("Permission denied", "Disk
// full", "Path not found", "Device unavailable", ...).
std::unique_ptr<ReplacingFile> OpenReplacingOutputFile(const std::string& path);
void CommitOutputFile(ReplacingFile& file, const std::string& path);
// Opens the output file, runs write on its stream and commits it. The first write that fails
// ends write at once (an exception through it), so that a full disk or a file size limit does
// not make the rest of a long export for nothing.
void WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write);

// Flushes what went to standard output: CommandFailure("standard output: MESSAGE") when it
// could not be written ("Disk full", ...).
void FlushStandardOutput(std::ostream& out);

class DatabaseInMemory;

// The list of the database in a directory, read into memory, which stays as long as the list:
// its entries are read from there as they are written. Failures of the reads become
// CommandFailure("DIR: MESSAGE") with the program's message.
// Several lists of one database share its one reading.
class DatabaseList {
 public:
  DatabaseList(const std::string& directory, FamilyListKind kind, CalendarDate today);
  DatabaseList(const std::string& directory, const std::vector<FamilyListKind>& kinds,
               CalendarDate today);
  ~DatabaseList();
  DatabaseList(const DatabaseList&) = delete;
  DatabaseList& operator=(const DatabaseList&) = delete;

  // The first list, and every list in the order of the kinds.
  const FamilyList& list() const { return *lists_.front(); }
  const std::vector<const FamilyList*>& lists() const { return views_; }

  // Runs body, which reads the list's entries, with their failures turned into
  // CommandFailure as above.
  void Read(const std::function<void()>& body) const;

 private:
  std::string directory_;
  std::unique_ptr<DatabaseInMemory> database_;
  std::vector<std::unique_ptr<FamilyList>> lists_;
  std::vector<const FamilyList*> views_;
};

// Runs body; turns UsageError, CommandFailure and a failed allocation ("Out of memory") into
// their lines on err and their statuses.
int RunReporting(const std::string& command, std::ostream& err, const std::function<int()>& body);

}  // namespace qm
