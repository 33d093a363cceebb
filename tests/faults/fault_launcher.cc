// fault_launcher: starts a program under the limits a fault test needs, then becomes it. Run in
// the terminal that the test gave it, so the program inherits that terminal unchanged.
//
//   fault_launcher [--unprivileged] [--file-size-limit BYTES] [--memory-limit BYTES]
//                  [--process-limit N] [--under-shell] -- PROGRAM [ARGUMENT]...
//
// --unprivileged   run as the user "nobody" when started as root, so that file permissions
//                  hold for the program as they would for any user; otherwise as the caller.
// --file-size-limit   no file the program writes grows past BYTES, as under `ulimit -f`: a
//                  write beyond raises SIGXFSZ, which kills a program that does not ignore it.
// --memory-limit  the program's address space is at most BYTES, as under `ulimit -v`.
// --process-limit  the program's user may have at most N processes and threads, as under
//                  `ulimit -u` (not for root: with --unprivileged, after it); 1 lets the
//                  program start no thread.
// --under-shell    stay the terminal's session leader, as a shell does, and run the program as a
//                  child in the foreground, passing no SIGHUP on: a hang-up of the terminal
//                  then reaches the program only as the terminal's end. Ends with the program's
//                  status (128 + the signal that ended it).
// Core dumps are off, so that the signals the tests send leave no core file behind.
// Exit status 126 when a limit cannot be set, 127 when the program cannot be started.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kCannotLimit = 126;
constexpr int kCannotStart = 127;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fault_launcher: %s: %s\n", what, std::strerror(errno));
  std::_Exit(kCannotLimit);
}

void DropPrivileges() {
  if (::geteuid() != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
  if (::setgroups(0, nullptr) != 0) Fail("setgroups");
  if (::setgid(gid) != 0) Fail("setgid");
  if (::setuid(uid) != 0) Fail("setuid");
  if (::setuid(0) == 0) {  // must be gone for good
    errno = EPERM;
    Fail("root privileges remain");
  }
}

void Limit(decltype(RLIMIT_AS) resource, const char* option, const char* bytes) {
  char* end = nullptr;
  const unsigned long long limit = std::strtoull(bytes, &end, 10);
  if (end == bytes || *end != '\0') {
    errno = EINVAL;
    Fail(option);
  }
  const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (::setrlimit(resource, &size) != 0) Fail("setrlimit");
}

// Runs the program as a child and waits for it, as a shell that keeps a hang-up to itself.
int RunUnderShell(char** argv) {
  ::signal(SIGHUP, SIG_IGN);
  const pid_t child = ::fork();
  if (child < 0) Fail("fork");
  if (child == 0) {
    ::signal(SIGHUP, SIG_DFL);
    ::execv(argv[0], argv);
    std::_Exit(kCannotStart);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  const rlimit noCore{0, 0};
  if (::setrlimit(RLIMIT_CORE, &noCore) != 0) Fail("setrlimit");
  int at = 1;
  bool underShell = false;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
    if (std::strcmp(argv[at], "--unprivileged") == 0) {
      DropPrivileges();
    } else if (std::strcmp(argv[at], "--file-size-limit") == 0 && at + 1 < argc) {
      Limit(RLIMIT_FSIZE, "--file-size-limit", argv[++at]);
    } else if (std::strcmp(argv[at], "--memory-limit") == 0 && at + 1 < argc) {
      Limit(RLIMIT_AS, "--memory-limit", argv[++at]);
    } else if (std::strcmp(argv[at], "--process-limit") == 0 && at + 1 < argc) {
      Limit(RLIMIT_NPROC, "--process-limit", argv[++at]);
    } else if (std::strcmp(argv[at], "--under-shell") == 0) {
      underShell = true;
    } else {
      std::fprintf(stderr, "fault_launcher: unknown option %s\n", argv[at]);
      return kCannotStart;
    }
  }
  if (at + 1 >= argc) {
    std::fprintf(stderr,
                 "usage: fault_launcher [--unprivileged] [--file-size-limit BYTES] "
                 "[--memory-limit BYTES] [--process-limit N] [--under-shell] -- PROGRAM "
                 "[ARGUMENT]...\n");
    return kCannotStart;
  }
  if (underShell) return RunUnderShell(argv + at + 1);
  ::execv(argv[at + 1], argv + at + 1);
  std::fprintf(stderr, "fault_launcher: %s: %s\n", argv[at + 1], std::strerror(errno));
  return kCannotStart;
}
