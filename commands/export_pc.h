// The PC the commands run the program's readers on: no terminal, no keyboard input, no
// printer, a clock set to the day the command counts from, and drive C: standing for the
// database directory, read through ReadOnlyFileSystem so that nothing there is created or
// written. Built in this one place so that the commands do not depend on how a PC is put
// together.
#pragma once

#include <memory>
#include <string>

#include "platform/machine.h"

namespace qm {

class ExportPc {
 public:
  // databaseDirectory: an existing host directory, mapped as drive C:. today: "MM-DD-YYYY".
  ExportPc(const std::string& databaseDirectory, const std::string& today);
  ~ExportPc();

  Machine& machine();
  // The DOS path of the database: "C:\".
  static constexpr const char* kDatabasePath = "C:\\";

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace qm
