// The database as the commands read it: each of its three files read once, whole, from the
// host directory (found in any letter case, a missing MARR2.DAT or NAME2.DAT read as empty, a
// missing INDIV2.DAT "File not found"), then held in memory under the DOS files that the list
// core reads, so that no record read reaches the disk again. Nothing in the directory is
// created or written. A file is read only as far as a record number can reach into it.
#pragma once

#include <memory>
#include <string>

#include "platform/dos_files.h"
#include "platform/host_file_system.h"

namespace qm {

class DatabaseInMemory {
 public:
  // directory: an existing host directory, read through hostFiles (only for reading, and not
  // after the constructor). Failures are the program's RunErrors.
  DatabaseInMemory(HostFileSystem& hostFiles, const std::string& directory);
  ~DatabaseInMemory();
  DatabaseInMemory(const DatabaseInMemory&) = delete;
  DatabaseInMemory& operator=(const DatabaseInMemory&) = delete;

  DosFiles& files();
  // The DOS path of the database in files(): "C:\".
  static constexpr const char* kDatabasePath = "C:\\";

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace qm
