// quillmark: the front door, kept small so that each front end loads only what it uses. A
// command named by the first argument runs from the table below, in this process or as an
// executable of its own; every other command line is the interactive program, run as
// quillmark-terminal in this process's place once the options are known to be good (a bad option,
// --help and --version are answered here). This executable links the commands and the program's
// lower layers, and no terminal, printing or drawing library.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/message_catalogs.h"
#include "app/option_answers.h"
#include "app/program_files.h"
#include "commands/commands.h"
#include "host/common/command_output.h"
#include "host/files/posix_file_system.h"

namespace {

// Runs the command (arguments[0] its name) on the standard streams; returns the exit status.
using CommandRunner = int (*)(const std::vector<std::string>& arguments);

// A command of the first argument: run in this process when it needs no more than this
// executable links, else run as its own executable beside the terminal program (the calendar,
// which draws and prints; sync, which speaks HTTP to a calendar server), which gets the whole
// command line.
struct Command {
  std::string_view name;
  CommandRunner run;       // in this process, given the arguments from the command's name on
  const char* executable;  // when run is null: in the program's own directory (program_files.h)
};

// A command of this process on the standard streams, reading the host's files.
int RunCommandHere(const std::vector<std::string>& arguments) {
  qm::PosixFileSystem files;
  return qm::RunOnStandardStreams(
      [&](std::ostream& out) { return qm::RunCommand(files, arguments, out, std::cerr); });
}

constexpr Command kCommands[] = {
    {"export", RunCommandHere, nullptr},
    {"upcoming", RunCommandHere, nullptr},
    {"calendar", nullptr, "quillmark-calendar"},
    {"sync", nullptr, "quillmark-sync"},
};

// Every command line that names no command.
constexpr const char* kTerminalProgram = "quillmark-terminal";

// Runs name from the program's own directory in this process's place, with this command line;
// returns only when it cannot be run.
int RunExecutable(const char* name, char** argv) {
  std::string error;
  const std::string path = qm::ProgramFile(name, qm::ProgramFileUse::kRun, error);
  if (!path.empty()) {
    ::execv(path.c_str(), argv);
    error = "cannot run " + path + ": " + std::strerror(errno);
  }
  std::cerr << "quillmark: " << error << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const Command& command : kCommands) {
    if (arguments.empty() || arguments[0] != command.name) continue;
    if (command.run == nullptr) return RunExecutable(command.executable, argv);
    qm::UseProgramMessageCatalogs(QUILLMARK_LOCALE_DIRECTORY);
    return command.run(arguments);
  }
  int status = 0;
  if (!qm::TakeHostOptions(arguments, status)) return status;
  return RunExecutable(kTerminalProgram, argv);
}
