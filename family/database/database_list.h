// A list of the database that a command names: the operand checked, the database read into
// memory (a PAF 2.x database through the host's files that the caller hands in, a GEDCOM file
// in one pass of its own), and the list made from it. Failures
// are the commands' (host/common/command_line.h).
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "family/calendar_dates.h"
#include "family/family_list.h"
#include "family/list_rules.h"
#include "family/people_choice.h"
#include "platform/host_file_system.h"

namespace qm {

// The two kinds of database a command reads.
enum class DatabaseKind { kPaf, kGedcom };

// The database a command names, decided once: a PAF 2.x database's directory or a GEDCOM file,
// by its canonical path.
struct DatabasePath {
  DatabaseKind kind = DatabaseKind::kPaf;
  std::string path;     // the directory of a PAF database, or the GEDCOM file
  std::string given;    // as the user gave it, which the messages say ("" for path)
  std::string command;  // the command that names it, which a message may suggest again
  bool IsGedcom() const { return kind == DatabaseKind::kGedcom; }
  // The database's name in a message: as given.
  const std::string& Shown() const { return given.empty() ? path : given; }
};

// The database at given, made canonical: a directory is a PAF 2.x database, a regular file a
// GEDCOM file (whatever its name). Anything else is CommandFailure("GIVEN: Path not found").
DatabasePath FindDatabase(const std::string& given);

class DatabaseInMemory;
struct GedcomDatabase;

// The lists of a database, read into memory, which stays as long as the lists: their entries
// are read from there as they are written. Failures of the reads become
// CommandFailure("PATH: MESSAGE") with the program's message. Several lists of one database
// share its one reading.
class DatabaseList {
 public:
  // hostFiles is read in the constructor only.
  // The lists of kinds, counted from today's year; policy gives the rest of each list's policy
  // (its limits, whom it keeps: family/list_rules.h), its kind and year set here.
  DatabaseList(HostFileSystem& hostFiles, const DatabasePath& database, ListKind kind,
               CalendarDate today, const ListPolicy& policy = {});
  // choice: whom the lists keep and whom the entries' words are for (family/people_choice.h);
  // policy the rest of each list's policy (its limits: family/list_rules.h), its kind, year,
  // whom it keeps and its words set here. The home person or a family filter with a PAF 2.x
  // database, a home person the GEDCOM file does not hold or names twice: UsageError. Filters
  // that keep no one: CommandFailure.
  DatabaseList(HostFileSystem& hostFiles, const DatabasePath& database,
               const std::vector<ListKind>& kinds, CalendarDate today,
               const PeopleChoice& choice = {}, const ListPolicy& policy = {});
  ~DatabaseList();
  DatabaseList(const DatabaseList&) = delete;
  DatabaseList& operator=(const DatabaseList&) = delete;

  // The first list, and every list in the order of the kinds.
  const FamilyList& list() const { return *lists_.front(); }
  const std::vector<const FamilyList*>& lists() const { return views_; }

  // Runs body, which reads the list's entries, with their failures turned into
  // CommandFailure as above.
  void Read(const std::function<void()>& body) const;

  // What reading a GEDCOM file found to warn of: the first few lines ("PATH:1234: line
  // skipped: ...") and how many more there were. None for a PAF database.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  void MakeLists(HostFileSystem& hostFiles, const DatabasePath& database,
                 const std::vector<ListKind>& kinds, CalendarDate today, const PeopleChoice& choice,
                 const ListPolicy& policy);

  DatabasePath path_;
  std::unique_ptr<DatabaseInMemory> database_;
  std::shared_ptr<const GedcomDatabase> gedcom_;
  std::shared_ptr<const FamilyFacts> facts_;
  std::vector<std::string> warnings_;
  std::vector<std::unique_ptr<FamilyList>> lists_;
  std::vector<const FamilyList*> views_;
};

// The warnings of the database's reading on err, each as "quillmark: PATH:1234: ...".
void WriteWarnings(const DatabaseList& database, std::ostream& err);

}  // namespace qm
