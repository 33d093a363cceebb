// The parts of the commands' PC and how they are joined.
#include "commands/export_pc.h"

#include "commands/read_only_file_system.h"
#include "host/files/posix_file_system.h"
#include "platform/pc.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// The commands print nothing: a report sent to the printer would be a fault of the command.
class NoPrinter final : public PrinterSink {
 public:
  void Write(std::string_view) override { throw RunError("Device unavailable"); }
  void EndJob() override {}
};

}  // namespace

struct ExportPc::Parts {
  explicit Parts(const std::string& today) : clock(today) {}

  PosixFileSystem posixFiles;
  ReadOnlyFileSystem hostFiles{posixFiles};
  NoPrinter printerSink;
  FixedClock clock;
  Pc pc{hostFiles, printerSink, clock};
};

ExportPc::ExportPc(const std::string& databaseDirectory, const std::string& today)
    : parts_(std::make_unique<Parts>(today)) {
  parts_->pc.files().MapDrive('C', databaseDirectory, "\\");
  parts_->pc.files().SetCurrentDrive('C');
}

ExportPc::~ExportPc() = default;

Machine& ExportPc::machine() { return parts_->pc.machine(); }

}  // namespace qm
