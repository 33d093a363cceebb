// The command lines of the commands beside the interactive program (export, upcoming, calendar):
// their options walked through getopt_long with one set of messages, the option values every
// command reads alike, and the failures with their exit statuses. Each command's own options
// and help lie beside the command.
#pragma once

#include <getopt.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm {

// The exit status of a bad option or value, for the commands and the program's own options.
inline constexpr int kUsageStatus = 2;
inline constexpr int kFailureStatus = 1;

// A bad option or value: the message, then the hint to --help; status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Anything else that ends a command: the message alone; status 1.
struct CommandFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Walks the options with getopt_long (argument permutation, "--" ending the options).
// onOption gets each option's short code and its argument (nullptr for none); what is left is
// returned, in order. Unknown options and missing arguments throw UsageError.
std::vector<std::string> ParseOptions(const std::vector<std::string>& arguments,
                                      const char* shortOptions, const option* longOptions,
                                      const std::function<void(int, const char*)>& onOption);

// Option values; each throws UsageError naming the option.
int NumberOption(const char* option, const char* value, int lowest, int highest);
// --output's value: a file name, or "-" for standard output. An empty one is refused, so that
// "-o $UNSET" in a script does not pass for standard output. /dev/stdout, /dev/fd/1 and
// /proc/self/fd/1 are standard output, written as "-" is: the value is "-" for them.
std::string OutputOption(const char* value);

// Runs body; turns UsageError, CommandFailure and a failed allocation ("Out of memory") into
// their lines on err and their statuses.
int RunReporting(const std::string& command, std::ostream& err, const std::function<int()>& body);

}  // namespace qm
