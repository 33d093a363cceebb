// quillmark_start_launcher REPORT PROGRAM [ARGUMENT]...: runs PROGRAM as a child and writes
// what it took into the file REPORT, "SECONDS PEAK_KB STATUS": the time from fork to its end,
// and its peak resident memory as wait4 gives it. The peak of a process counts the memory of
// the process it was forked from, so the benchmark, which holds its databases, starts programs
// through this small one to measure theirs. Ending signals are passed on to the child.
// Plain C library calls only, so that it maps as little as it can.
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP};
volatile pid_t gChild = -1;

void PassOn(int signal) {
  if (gChild > 0) kill(gChild, signal);
}

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fputs("usage: quillmark_start_launcher REPORT PROGRAM [ARGUMENT]...\n", stderr);
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = PassOn;
  sigemptyset(&action.sa_mask);
  for (const int signal : kPassedOn) sigaction(signal, &action, nullptr);
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    for (const int signal : kPassedOn) ::signal(signal, SIG_DFL);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  gChild = child;
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
  }
  const double seconds = Now() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (FILE* report = fopen(argv[1], "w")) {
    fprintf(report, "%.6f %ld %d\n", seconds, usage.ru_maxrss, exitStatus);
    fclose(report);
  }
  return exitStatus;
}
