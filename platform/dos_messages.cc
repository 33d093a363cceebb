// The one table of host errors and the DOS run-time messages they become.
#include "platform/dos_messages.h"

namespace qm {

namespace {

struct ErrorMessage {
  // Comparing an error_code with an errc asks the code's category, so a system ENOENT matches
  // no_such_file_or_directory without the table holding raw error numbers.
  std::errc error;
  std::string_view message;
};

// Several errors share a message, but each errc here has a single row, so the order of the rows
// does not affect the result.
constexpr ErrorMessage kErrorMessages[] = {
    {std::errc::no_such_file_or_directory, "File not found"},
    {std::errc::not_a_directory, "Path not found"},
    {std::errc::permission_denied, "Permission denied"},
    {std::errc::operation_not_permitted, "Permission denied"},
    {std::errc::read_only_file_system, "Permission denied"},
    {std::errc::no_space_on_device, "Disk full"},
    {std::errc::file_too_large, "Disk full"},
    {std::errc::filename_too_long, "Bad file name"},
    {std::errc::invalid_argument, "Bad file name"},
    {std::errc::illegal_byte_sequence, "Bad file name"},
    {std::errc::is_a_directory, "Path/File access error"},
    {std::errc::file_exists, "Path/File access error"},
    {std::errc::text_file_busy, "Path/File access error"},
    {std::errc::device_or_resource_busy, "Path/File access error"},
    {std::errc::too_many_symbolic_link_levels, "Path/File access error"},
    {std::errc::operation_not_supported, "Path/File access error"},  // a FIFO, a socket
    {std::errc::too_many_files_open, "Too many files"},
    {std::errc::too_many_files_open_in_system, "Too many files"},
    {std::errc::no_such_device, "Device unavailable"},
    {std::errc::no_such_device_or_address, "Device unavailable"},
    {std::errc::timed_out, "Device timeout"},
    {std::errc::io_error, "Device I/O error"},
};

}  // namespace

// The view points at a string literal and stays valid after the call. A cleared error_code matches
// no row either and would come back as "Device I/O error", so callers test for failure first.
std::string_view DosMessageFor(std::error_code error) {
  for (const ErrorMessage& entry : kErrorMessages) {
    if (error == entry.error) return entry.message;
  }
  return "Device I/O error";
}

}  // namespace qm
