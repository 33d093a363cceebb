// A list of the database that a command names: the operand checked, the database read into
// memory through the host's files that the caller hands in, and the list made from it. Failures
// are the commands' (host/common/command_line.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "family/calendar_dates.h"
#include "family/family_list.h"
#include "platform/host_file_system.h"

namespace qm {

// The database directory: exists and is a directory ("DIR: Path not found" otherwise), made
// canonical.
std::string DatabaseDirectory(const std::vector<std::string>& operands);

class DatabaseInMemory;

// The list of the database in a directory, read into memory, which stays as long as the list:
// its entries are read from there as they are written. Failures of the reads become
// CommandFailure("DIR: MESSAGE") with the program's message. Several lists of one database
// share its one reading.
class DatabaseList {
 public:
  // hostFiles is read in the constructor only.
  DatabaseList(HostFileSystem& hostFiles, const std::string& directory, ListKind kind,
               CalendarDate today);
  DatabaseList(HostFileSystem& hostFiles, const std::string& directory,
               const std::vector<ListKind>& kinds, CalendarDate today);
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

}  // namespace qm
