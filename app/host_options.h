// The options of the host machine, parsed in one place. The program itself reads no arguments;
// these set up the emulated PC around it, as an emulator's mount settings would:
//   quillmark [--drive X=DIR]... [--printer NAME|PATH] [--printer-raw] [--no-mouse] [-h] [-V]
// They are taken as GNU tools take them (getopt_long): "--drive C=/data" or "--drive=C=/data",
// long names shortened while unambiguous, "--" ending the options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

inline constexpr const char* kHostUsage =
    "usage: quillmark [--drive X=DIR]... [--printer NAME|PATH] [--printer-raw] [--no-mouse]\n"
    "                 [-h|--help] [-V|--version]\n"
    "       quillmark export|upcoming|calendar [OPTION]... DIR|GEDFILE";
// The line after the message of a usage error.
inline constexpr const char* kTryHelp = "Try 'quillmark --help' for more information.";

struct DriveMapping {
  char drive;             // 'A'-'Z'
  std::string directory;  // as given; absolute once resolved
};

struct HostOptions {
  std::vector<DriveMapping> drives;
  std::string printer;      // empty: the default printer
  bool printerRaw = false;  // the report's bytes unchanged, not a PDF
  bool mouse = true;
  bool help = false;
  bool version = false;
};

// The options, or nothing with a one-line reason in error.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments,
                                            std::string& error);

// Makes each --drive directory absolute; false with a one-line reason when one is missing or
// not a directory.
bool ResolveDriveDirectories(HostOptions& options, std::string& error);

}  // namespace qm
