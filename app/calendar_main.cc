// quillmark-calendar, the wall calendar: quillmark runs it in its place for "quillmark calendar
// ..." (app/quillmark_main.cc), so that only this executable loads the drawing library the
// calendar uses; the CUPS client comes with the printing module, loaded only to print on a queue.
// It hands the calendar the host's files and the printing on a queue.
#include <iostream>
#include <string>
#include <vector>

#include "app/loaded_printing_module.h"
#include "app/message_catalogs.h"
#include "calendar/calendar_command.h"
#include "host/common/command_output.h"
#include "host/files/posix_file_system.h"
#include "platform/run_error.h"

namespace {

void PrintThroughModule(const std::string& queue, const std::string& title,
                        const std::function<std::string(qm::PaperSize)>& render,
                        const qm::PrintServerNotice& notice) {
  std::string error;
  const auto print = reinterpret_cast<qm::PrintPdfDocumentEntry>(
      qm::PrintingModuleEntry(qm::kCupsModule, qm::kPrintPdfDocumentEntry, error));
  if (print == nullptr) throw qm::RunError(error);
  print(queue, title, render, notice);
}

}  // namespace

int main(int argc, char** argv) {
  qm::UseProgramMessageCatalogs(QUILLMARK_LOCALE_DIRECTORY);
  // argv[1] is "calendar", the command's name, as quillmark was given it.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  qm::PosixFileSystem files;
  const qm::CalendarHost host{files, PrintThroughModule};
  return qm::RunOnStandardStreams(
      [&](std::ostream& out) { return qm::RunCalendar(host, arguments, out, std::cerr, true); });
}
