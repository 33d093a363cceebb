// quillmark: builds the real PC (the terminal, the host's files, the printer, the clock) from
// the host options, runs the program on it and gives the terminal back on every way out. A first
// argument "export" or "upcoming" runs that command instead (commands/), with no terminal.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "commands/commands.h"
#include "flow/main_loop.h"
#include "host/files/posix_file_system.h"
#include "host/printer/printer_sinks.h"
#include "host/terminal/host_options.h"
#include "host/terminal/local_clock.h"
#include "host/terminal/terminal_host.h"
#include "platform/dos_files.h"
#include "platform/machine.h"

namespace {

constexpr int kUsageStatus = 2;

constexpr const char* kHelp =
    "Makes calendars of birthdays and wedding anniversaries from a family history database.\n"
    "\n"
    "  --drive X=DIR     drive X: is the directory DIR (C: is / and starts in the current\n"
    "                    directory unless given)\n"
    "  --printer NAME    print to the printer queue NAME (default: the default printer)\n"
    "  --printer PATH    print to a file or device (any value with a /), appending\n"
    "  --no-mouse        work without the mouse\n"
    "  --help            show this help\n"
    "  --version         show the version\n";

// A host directory as the DOS path of drive C:, whose root is "/".
std::string DosPathOf(const std::filesystem::path& directory) {
  std::string path = directory.generic_string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path.empty() ? "\\" : path;
}

// The --drive directories, made absolute; each must exist.
bool ResolveDrives(qm::HostOptions& options, std::string& error) {
  for (qm::DriveMapping& mapping : options.drives) {
    std::error_code failure;
    const auto directory = std::filesystem::absolute(mapping.directory, failure);
    if (failure || !std::filesystem::is_directory(directory, failure)) {
      error = std::string("--drive ") + mapping.drive + "=" + mapping.directory +
              ": no such directory";
      return false;
    }
    mapping.directory = directory.string();
  }
  return true;
}

// Drive C: is the host root with the starting directory as its current directory, unless
// --drive maps it; a mapped drive starts in its root.
void MapDrives(const qm::HostOptions& options, qm::DosFiles& files) {
  bool driveC = false;
  for (const qm::DriveMapping& mapping : options.drives) {
    files.MapDrive(mapping.drive, mapping.directory, "\\");
    driveC = driveC || mapping.drive == 'C';
  }
  if (!driveC) {
    std::error_code failure;
    const auto start = std::filesystem::current_path(failure);
    files.MapDrive('C', "/", failure ? "\\" : DosPathOf(start));
  }
  files.SetCurrentDrive('C');
}

int Run(const qm::HostOptions& options) {
  qm::VideoPages video;
  qm::TerminalHost host(video);
  qm::Keyboard keyboard(host);
  qm::MouseDriver mouse(host);
  host.Connect(keyboard, mouse);

  qm::PosixFileSystem hostFiles;
  qm::DosFiles files(hostFiles, host);
  MapDrives(options, files);
  std::unique_ptr<qm::PrinterSink> printerSink = qm::MakePrinterSink(options.printer, &host);
  qm::PrinterPort printer(*printerSink, host);
  qm::LocalClock clock;
  qm::Machine machine{video, keyboard, mouse, files, printer, clock};

  std::string error;
  if (!host.Start(options.mouse, error)) {
    std::cerr << "quillmark: " << error << "\n";
    return kUsageStatus;
  }
  int status = 0;
  try {
    status = qm::RunQuillmark(machine);
  } catch (const qm::TerminalShutdown& shutdown) {
    printer.AbandonJob();
    status = shutdown.exitStatus;
  } catch (...) {
    printer.AbandonJob();
    files.CloseAll();
    host.Stop();
    throw;
  }
  files.CloseAll();
  host.Stop();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && qm::IsCommandName(argv[1])) {
    try {
      return qm::RunCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    } catch (const std::exception& failure) {
      std::cerr << "quillmark: " << failure.what() << "\n";
    }
    return 1;
  }
  std::string error;
  auto options = qm::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options || !ResolveDrives(*options, error)) {
    std::cerr << "quillmark: " << error << "\n" << qm::kHostUsage << "\n";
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
  try {
    return Run(*options);
  } catch (const std::exception& failure) {
    std::cerr << "quillmark: " << failure.what() << "\n";
  } catch (...) {
    std::cerr << "quillmark: unexpected failure\n";
  }
  return 1;
}
