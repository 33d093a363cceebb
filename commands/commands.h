// The non-interactive commands beside the interactive program:
//   quillmark export [--list LIST] [--format ics|csv|text] [--output FILE] [--years N]
//                    [--name TEXT] [--from YYYY-MM-DD] DIR
//   quillmark upcoming [--days N] [--from YYYY-MM-DD] [--list LIST] DIR
// They read the database in the host directory DIR into memory once and make its lists with
// the program's own list core, never write to it, and need no terminal. A failure is one line on
// the error stream, "quillmark: MESSAGE", and status 1; a bad option or value status 2, with a
// hint.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qm {

// The exit status of a bad option or value, for the commands and the program's own options.
inline constexpr int kUsageStatus = 2;

// arguments[0] is the command's name. Returns the exit status.
int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Runs command, given standard output, as the executables run a command, with standard error
// for its messages; returns its exit status. A signal that ends the command removes its
// unfinished output file first, and SIGXFSZ is ignored (a file size limit is "Disk full").
// Standard output is written in blocks and only what a command that succeeds writes reaches
// it: a failure ("Out of memory" among them) before the first 64 KiB leaves it untouched.
int RunOnStandardStreams(const std::function<int(std::ostream& out)>& command);

// RunCommand on the standard streams.
int RunCommandOnStandardStreams(const std::vector<std::string>& arguments);

}  // namespace qm
