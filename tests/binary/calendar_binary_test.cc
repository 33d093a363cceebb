// build/quillmark calendar run as a user runs it: with its standard output on a terminal, where a
// PDF would be garbage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace qm {
namespace {

namespace fs = std::filesystem;

// The real program with its standard output on a terminal: a PDF there would be garbage, so it
// is a usage error, and nothing is written.
TEST(CalendarTerminalTest, ATerminalOnStandardOutputIsAUsageError) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const int slave = ::open(terminal.c_str(), O_RDWR);
    if (slave < 0) ::_exit(126);
    ::dup2(slave, STDOUT_FILENO);
    ::dup2(errors[1], STDERR_FILENO);
    ::execl(QUILLMARK_BINARY, QUILLMARK_BINARY, "calendar", "--year", "2027",
            fs::temp_directory_path().c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(errors[1]);
  std::string message;
  char buffer[512];
  for (ssize_t length; (length = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<size_t>(length));
  }
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // What reached the terminal, if anything.
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  const ssize_t shown = ::read(master, buffer, sizeof buffer);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(message.find("standard output is a terminal"), std::string::npos) << message;
  EXPECT_LE(shown, 0);
}

}  // namespace
}  // namespace qm
