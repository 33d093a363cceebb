// quillmark: builds the real PC (the terminal, the host's files, the printer, the clock) from
// the host options, runs the program on it and gives the terminal back on every way out. A first
// argument "export" or "upcoming" runs that command instead (commands/), with no terminal, and
// "calendar" the wall calendar (calendar/).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "calendar/calendar_command.h"
#include "commands/commands.h"
#include "flow/main_loop.h"
#include "host/files/posix_file_system.h"
#include "host/files/utf8_names_file_system.h"
#include "host/printer/printer_sinks.h"
#include "host/terminal/drive_map.h"
#include "host/terminal/host_options.h"
#include "host/terminal/local_clock.h"
#include "host/terminal/terminal_host.h"
#include "platform/pc.h"
#include "platform/run_error.h"

namespace {

constexpr int kUsageStatus = 2;

constexpr const char* kHelp =
    "Makes calendars of birthdays and wedding anniversaries from a family history database.\n"
    "Drive A: is the directory Quillmark is started in, so the first menu's \"1.  A:\" reads the\n"
    "database there; C: is / with that directory as its current directory; B: is not mapped.\n"
    "\n"
    "  --drive X=DIR     drive X: is the directory DIR instead\n"
    "  --printer NAME    print to the printer queue NAME (default: the default printer),\n"
    "                    as a PDF of the report\n"
    "  --printer PATH    print to a file or device (any value with a /), appending the\n"
    "                    printer's bytes; a PATH ending in .pdf gets the run's reports as PDF\n"
    "  --printer-raw     send the printer's bytes unchanged, for a character printer on a\n"
    "                    raw queue (or a file ending in .pdf)\n"
    "  --no-mouse        work without the mouse\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "Commands, which read the database in DIR without a terminal and write nothing there;\n"
    "each has its own help, 'quillmark COMMAND --help':\n"
    "  export DIR        write a list as an iCalendar file, CSV or text\n"
    "  upcoming DIR      show the birthdays and anniversaries of the coming days\n"
    "  calendar DIR      make a wall calendar of a year, a PDF of twelve months\n";

int Run(const qm::HostOptions& options) {
  qm::TerminalHost host;
  qm::PosixFileSystem posixFiles(&host);
  qm::Utf8NamesFileSystem hostFiles(posixFiles);
  std::unique_ptr<qm::PrinterSink> printerSink = qm::MakePrinterSink(
      options.printer, options.printerRaw ? qm::PrinterDocument::Raw : qm::PrinterDocument::Pdf,
      &host, &posixFiles);
  qm::LocalClock clock;
  qm::Pc pc(host, hostFiles, *printerSink, clock);
  std::error_code noStart;
  qm::MapDrives(options, std::filesystem::current_path(noStart), pc.files(), hostFiles);

  std::string error;
  if (!host.Start(options.mouse, error)) {
    std::cerr << "quillmark: " << error << "\n";
    return kUsageStatus;
  }
  int status = 0;
  qm::RunState state;
  try {
    status = qm::RunQuillmark(pc.machine(), state);
  } catch (const qm::TerminalShutdown& shutdown) {
    pc.printer().AbandonJob();
    status = shutdown.exitStatus;
  } catch (...) {
    pc.printer().AbandonJob();
    pc.files().CloseAll();
    host.Stop();
    throw;
  }
  // What the printer keeps for the run's end (a PDF file's one document) is finished now, an
  // ending signal's run too: the reports it holds were printed whole.
  std::string printerFailure;
  try {
    pc.printer().EndRun();
  } catch (const qm::RunError& failure) {
    printerFailure = failure.what();
    if (status == 0) status = 1;
  } catch (const qm::TerminalShutdown& shutdown) {
    status = shutdown.exitStatus;
  }
  pc.files().CloseAll();
  host.Stop();
  // The failure's message went with the screen: say it again where it stays.
  if (!state.failureMessage.empty()) std::cerr << "quillmark: " << state.failureMessage << "\n";
  if (!printerFailure.empty()) std::cerr << "quillmark: " << printerFailure << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "calendar") {
    return qm::RunCalendarOnStandardStreams(std::vector<std::string>(argv + 1, argv + argc));
  }
  if (argc > 1 && qm::IsCommandName(argv[1])) {
    return qm::RunCommandOnStandardStreams(std::vector<std::string>(argv + 1, argv + argc));
  }
  std::string error;
  auto options = qm::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options || !qm::ResolveDriveDirectories(*options, error)) {
    std::cerr << "quillmark: " << error << "\n" << qm::kTryHelp << "\n";
    return kUsageStatus;
  }
  if (options->help) {
    std::cout << qm::kHostUsage << "\n\n" << kHelp;
    return 0;
  }
  if (options->version) {
    std::cout << "quillmark " << QUILLMARK_VERSION << "\n";
    return 0;
  }
  if (!::isatty(STDIN_FILENO)) {
    std::cerr << "quillmark: standard input is not a terminal\n";
    return kUsageStatus;
  }
  if (!::isatty(STDOUT_FILENO)) {
    std::cerr << "quillmark: standard output is not a terminal\n";
    return kUsageStatus;
  }
  // Past a file size limit (ulimit -f) a write fails with EFBIG, "Disk full", as on a full
  // disk, instead of SIGXFSZ ending the program.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    return Run(*options);
  } catch (const std::exception& failure) {
    std::cerr << "quillmark: " << failure.what() << "\n";
  } catch (...) {
    std::cerr << "quillmark: unexpected failure\n";
  }
  return 1;
}
