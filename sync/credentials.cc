// The password command through posix_spawn and a pipe: the password passes through this
// process's memory only, never a file or an argument list.
#include "sync/credentials.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/common/command_line.h"

extern char** environ;

namespace qm {

std::string PasswordFromCommand(const std::string& command) {
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    throw CommandFailure(std::string("cannot run the password command: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t child = 0;
  const int spawned =
      ::posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    throw CommandFailure(std::string("cannot run the password command: ") + std::strerror(spawned));
  }
  std::string output;
  char buffer[512];
  for (;;) {
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
  }
  std::memset(buffer, 0, sizeof buffer);
  ::close(pipeEnds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::string password = output.substr(0, output.find('\n'));
  std::memset(output.data(), 0, output.size());
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::memset(password.data(), 0, password.size());
    throw CommandFailure(WIFEXITED(status)
                             ? "the password command failed (exit status " +
                                   std::to_string(WEXITSTATUS(status)) + ")"
                             : std::string("the password command was ended by a signal"));
  }
  if (password.empty()) throw CommandFailure("the password command gave no password");
  return password;
}

std::string NetrcFile() {
  const char* netrc = std::getenv("NETRC");
  if (netrc != nullptr && netrc[0] != '\0') return netrc;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.netrc";
}

}  // namespace qm
