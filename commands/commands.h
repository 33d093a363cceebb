// The non-interactive commands beside the interactive program:
//   quillmark export [--list LIST] [--format ics|csv|text] [--output FILE] [--years N]
//                    [--name TEXT] [--from YYYY-MM-DD] DIR
//   quillmark upcoming [--days N] [--from YYYY-MM-DD] [--list LIST] DIR
// They read the database in the host directory DIR into memory once and make its lists with
// the program's own list core, never write to it, and need no terminal. A failure is one line on
// the error stream, "quillmark: MESSAGE", and status 1; a bad option or value status 2, with a
// hint.
#pragma once

#include <getopt.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/host_file_system.h"

namespace qm {

// arguments[0] is the command's name; the database is read through hostFiles, which the caller
// builds (app/). Returns the exit status.
int RunCommand(HostFileSystem& hostFiles, const std::vector<std::string>& arguments,
               std::ostream& out, std::ostream& err);

// The option table of export's command line (getopt_long's short string and long options), for
// a command that takes export's options and hands them on to it (sync).
struct ExportOptionTable {
  const char* shortOptions;
  const option* longOptions;  // ended by an entry with a null name
};
ExportOptionTable ExportOptionsOfTheCommandLine();

}  // namespace qm
