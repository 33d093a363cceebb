// The files that an output of the host's own (a printer file or device) may not write: the
// database's. The host's file system knows them, as it is told and as it reads them
// (host/files); a printer sink (host/printer) asks it here without knowing it.
#pragma once

#include <string>

namespace qm {

// Abstract so that the printer sinks need no file system of their own; the real one is
// host/PosixFileSystem.
class OutputGuard {
 public:
  virtual ~OutputGuard() = default;

  // Whether writing to the host file at path (which need not exist yet) could change a database
  // file: the file it leads to through every link is one of them, by device and inode, or it
  // stands in a database's directory under the name of one of its files in any letter case, as
  // the program would find it there; or it is another family database (a GEDCOM file, a PAF
  // database's file).
  virtual bool Guards(const std::string& path) = 0;
  // Whether the open file is one of the database's files (a link put in place since Guards).
  virtual bool GuardsOpenFile(int descriptor) = 0;
  // As Guards, for the name in a directory held open (at directoryPath), which a new file is
  // about to be renamed over: looked at through that directory.
  virtual bool GuardsEntry(int directory, const std::string& directoryPath,
                           const std::string& name) = 0;
};

}  // namespace qm
