// quillmark-terminal, the interactive program: builds the real PC (the terminal, the host's
// files, the printer, the clock) from the host options, runs the program on it and gives the
// terminal back on every way out. quillmark runs it for every command line that names no command
// (app/quillmark_main.cc); it links no calendar library.
//
// How a run ends here: the program reports its own failures (RunError, status 1) before
// RunQuillmark returns; the terminal host's shutdown (TerminalShutdown) carries the status of
// the signal or hang-up; a terminal that cannot be taken is status 2; anything else that escapes
// (an exception of a library) is one line on standard error and status 1. Each of them passes
// the one scope guard that gives the terminal back.
#include <signal.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/drive_map.h"
#include "app/loaded_printer_sink.h"
#include "app/option_answers.h"
#include "flow/main_loop.h"
#include "host/common/replacing_file.h"
#include "host/files/posix_file_system.h"
#include "host/files/utf8_names_file_system.h"
#include "host/terminal/local_clock.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_signals.h"
#include "platform/pc.h"
#include "platform/run_error.h"

namespace {

// Whatever ends the run once the terminal is taken (the user leaving, a failure the program
// reported, an ending signal's TerminalShutdown, an exception from below), the printer job under
// way is dropped, the report file closed and the terminal given back, here and only here.
class TerminalGivenBack {
 public:
  TerminalGivenBack(qm::Pc& pc, qm::TerminalHost& host) : pc_(pc), host_(host) {}
  ~TerminalGivenBack() {
    pc_.printer().AbandonJob();
    pc_.files().CloseAll();
    host_.Stop();
  }
  TerminalGivenBack(const TerminalGivenBack&) = delete;
  TerminalGivenBack& operator=(const TerminalGivenBack&) = delete;

 private:
  qm::Pc& pc_;
  qm::TerminalHost& host_;
};

int Run(const qm::HostOptions& options) {
  qm::TerminalHost host;
  qm::PosixFileSystem posixFiles(&host);
  qm::Utf8NamesFileSystem hostFiles(posixFiles);
  qm::LoadedPrinterSink printerSink(options.printer, options.printerRaw, &host, &posixFiles);
  qm::LocalClock clock;
  qm::Pc pc(host, hostFiles, printerSink, clock);
  std::error_code noStart;
  qm::MapDrives(options, std::filesystem::current_path(noStart), pc.files(), hostFiles);

  // A signal that ends the program from its handler removes the files not yet complete first:
  // the printing module's, the only ones this program replaces. Their list lives in this
  // program, which the module uses (app/loaded_printing_module.h).
  qm::SetEndingSignalCleanUp(qm::RemoveUnfinishedFiles);
  std::string error;
  if (!host.Start(options.mouse, error)) {
    std::cerr << "quillmark: " << error << "\n";
    return qm::kUsageStatus;
  }
  qm::RunState state;
  int status = 0;
  std::string printerFailure;
  {
    const TerminalGivenBack givenBack(pc, host);
    try {
      status = qm::RunQuillmark(pc.machine(), state);
    } catch (const qm::TerminalShutdown& shutdown) {
      status = shutdown.exitStatus;
    }
    // What the printer keeps for the run's end (the document for a device named *.pdf; a PDF
    // file has its reports already) is finished now, an ending signal's run too: the reports it
    // holds were printed whole.
    try {
      pc.printer().EndRun();
    } catch (const qm::RunError& failure) {
      printerFailure = failure.detail();
      if (status == 0) status = 1;
    } catch (const qm::TerminalShutdown& shutdown) {
      status = shutdown.exitStatus;
    }
    // An ending signal that came while the document was written, when nothing polls for it,
    // ends the run with its status all the same.
    if (const int signal = qm::PendingEndSignal(); signal != 0 && status < 128) {
      status = 128 + signal;
    }
  }
  // The failure's message went with the screen: say it again where it stays, with what failed.
  if (!state.failureDetail.empty()) std::cerr << "quillmark: " << state.failureDetail << "\n";
  if (!printerFailure.empty()) std::cerr << "quillmark: " << printerFailure << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  const auto options = qm::TakeHostOptions(std::vector<std::string>(argv + 1, argv + argc), status);
  if (!options) return status;
  if (!::isatty(STDIN_FILENO)) {
    std::cerr << "quillmark: standard input is not a terminal\n";
    return qm::kUsageStatus;
  }
  if (!::isatty(STDOUT_FILENO)) {
    std::cerr << "quillmark: standard output is not a terminal\n";
    return qm::kUsageStatus;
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
