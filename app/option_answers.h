// What the command line can be answered with before any terminal is touched: a bad option, the
// help and the version. Both executables of the interactive program answer them the same way:
// quillmark before it runs the terminal program, and the terminal program itself when it is run
// on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "host/common/command_line.h"  // kUsageStatus: a bad option, or a command line that cannot run

namespace qm {

// The host options, their drive directories resolved; or nothing, with status the exit status,
// once a usage error is written to standard error (status 2) or the help or the version to
// standard output (status 0).
std::optional<HostOptions> TakeHostOptions(const std::vector<std::string>& arguments, int& status);

}  // namespace qm
