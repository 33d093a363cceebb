// Host errors and the DOS messages they become.
#include "platform/dos_messages.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// io_error and broken_pipe expect the same words by different ways: the first has its own row in
// the table, the second has none and gets the fallback.
TEST(DosMessageTest, HostErrorsBecomeDosMessages) {
  struct Case {
    std::errc error;
    const char* message;
  } cases[] = {
      {std::errc::no_such_file_or_directory, "File not found"},
      {std::errc::not_a_directory, "Path not found"},
      {std::errc::permission_denied, "Permission denied"},
      {std::errc::read_only_file_system, "Permission denied"},
      {std::errc::no_space_on_device, "Disk full"},
      {std::errc::filename_too_long, "Bad file name"},
      {std::errc::is_a_directory, "Path/File access error"},
      {std::errc::operation_not_supported, "Path/File access error"},  // a FIFO or a socket
      {std::errc::io_error, "Device I/O error"},
      {std::errc::broken_pipe, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The returned string_view is compared with the C string by its characters, not by address.
    EXPECT_EQ(DosMessageFor(std::make_error_code(c.error)), c.message);
  }
}

}  // namespace
}  // namespace qm
