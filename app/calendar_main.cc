// quillmark-calendar, the wall calendar: quillmark runs it in its place for "quillmark calendar
// ..." (app/quillmark_main.cc), so that only this executable loads the drawing and printing
// libraries the calendar uses. It hands the calendar the host's files and the printer queues.
#include <iostream>
#include <string>
#include <vector>

#include "app/message_catalogs.h"
#include "calendar/calendar_command.h"
#include "host/common/command_output.h"
#include "host/files/posix_file_system.h"
#include "host/printer/cups_printer_sink.h"

int main(int argc, char** argv) {
  qm::UseProgramMessageCatalogs(QUILLMARK_LOCALE_DIRECTORY);
  // argv[1] is "calendar", the command's name, as quillmark was given it.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  qm::PosixFileSystem files;
  const qm::CalendarHost host{files, qm::PrintPdfDocument};
  return qm::RunOnStandardStreams(
      [&](std::ostream& out) { return qm::RunCalendar(host, arguments, out, std::cerr, true); });
}
