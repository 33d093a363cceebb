// The options of the host machine, parsed in one place. The program itself reads no arguments;
// these set up the emulated PC around it, as an emulator's mount settings would:
//   quillmark [--drive X=DIR]... [--printer NAME|PATH] [--printer-raw] [--no-mouse] [--help]
//             [--version]
// Each option with a value takes it as the next argument or after "=" ("--drive=C=/data").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

inline constexpr const char* kHostUsage =
    "usage: quillmark [--drive X=DIR]... [--printer NAME|PATH] [--printer-raw] [--no-mouse] "
    "[--help] [--version]";

struct DriveMapping {
  char drive;             // 'A'-'Z'
  std::string directory;  // as given
};

struct HostOptions {
  std::vector<DriveMapping> drives;
  std::string printer;  // empty: the default printer
  bool printerRaw = false;  // the report's bytes unchanged, not a PDF
  bool mouse = true;
  bool help = false;
  bool version = false;
};

// The options, or nothing with a one-line reason in error.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments,
                                            std::string& error);

}  // namespace qm
