// The DOS run-time messages for host errors: one table from std::errc to "File not found",
// "Path not found", "Disk full", ..., used by the DOS file services and by anything else that
// writes files or devices for the program (the printer's file sink).
#pragma once

#include <string_view>
#include <system_error>

namespace qm {

// The message for a host error; an error the table lacks gives "Device I/O error".
std::string_view DosMessageFor(std::error_code error);

}  // namespace qm
