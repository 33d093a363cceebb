// The handlers, what they set, and the signals' actions before the program took them.
#include "host/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace qm {

namespace {

volatile sig_atomic_t gPendingSignal = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gContinues = 0;  // counts every SIGCONT
// The self-pipe that wakes the host's sleep: read end, write end.
int gWakePipe[2] = {-1, -1};
void (*gGiveBack)() = nullptr;
void (*gCleanUp)() = nullptr;

void GiveBack() {
  if (gGiveBack != nullptr) gGiveBack();
}

void CleanUp() {
  if (gCleanUp != nullptr) gCleanUp();
}

void Wake() {
  if (gWakePipe[1] < 0) return;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(gWakePipe[1], &byte, 1);  // full: awake anyway
  errno = saved;
}

void OnEndSignal(int signal) {
  if (gPendingSignal != 0) {
    // Asked twice: the program is not reaching its polls. Give the terminal back from here.
    CleanUp();
    GiveBack();
    ::_exit(128 + signal);
  }
  gPendingSignal = signal;
  Wake();
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

// A stop, from the terminal's suspend key (Ctrl+Z) or from outside: the shell gets its terminal
// back as the program found it, and the program stops as it would have.
void OnStop(int) {
  const int saved = errno;
  const sig_atomic_t continuesBefore = gContinues;
  GiveBack();
  if (gContinues != continuesBefore) {
    // Continued already while the terminal was given back (a quick stop and continue): a stop
    // now would wait for a continue that has been.
    gContinued = 1;
    Wake();
    errno = saved;
    return;
  }
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until SIGCONT
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTSTP, &action, nullptr);
  gContinued = 1;
  Wake();
  errno = saved;
}

void OnContinue(int) {
  gContinues = gContinues + 1;
  gContinued = 1;
  Wake();
}

// A crash, or any other signal whose default action ends the program: the terminal is given
// back first, then the signal ends the program as it would have (the same status, a core dump
// where it makes one).
void OnFatalSignal(int signal) {
  CleanUp();
  GiveBack();
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // blocked until the handler returns, then delivered
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The other signals that end a program unless handled. SIGXFSZ is among them unless ignored (the
// program ignores it, so that a file size limit is a full disk); a signal that the program was
// started with ignored stays ignored. SIGPIPE is blocked around the printer's writes.
constexpr int kOtherFatalSignals[] = {SIGQUIT, SIGTRAP,   SIGUSR1, SIGUSR2, SIGPIPE,
                                      SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                      SIGPROF, SIGIO,     SIGPWR,  SIGSYS};
// The signals whose actions the program sets whatever they were; given back as the default.
constexpr int kOwnSignals[] = {SIGINT, SIGTERM, SIGHUP,  SIGSEGV, SIGBUS,  SIGFPE,
                               SIGILL, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};

// What the other fatal signals had before the program took them, to give back at its end.
struct SavedAction {
  int signal;
  struct sigaction action;
};
SavedAction gSavedActions[std::size(kOtherFatalSignals) + 64];
size_t gSavedCount = 0;

void Install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for input returns at once
  ::sigaction(signal, &action, nullptr);
}

// Each signal that ends the program by default and is not ignored: the real-time signals too.
void TakeOtherFatalSignals() {
  gSavedCount = 0;
  auto take = [](int signal) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    if (gSavedCount == std::size(gSavedActions)) return;
    gSavedActions[gSavedCount++] = {signal, previous};
    Install(signal, OnFatalSignal);
  };
  for (int signal : kOtherFatalSignals) take(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) take(signal);
}

void CloseWakePipe() {
  for (int& fd : gWakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace

void SetEndingSignalCleanUp(void (*cleanUp)()) { gCleanUp = cleanUp; }

bool TakeTerminalSignals(void (*giveBack)(), std::string& error) {
  gGiveBack = giveBack;
  gPendingSignal = 0;
  gResized = 0;
  gContinued = 0;
  CloseWakePipe();
  if (::pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  for (int signal : kEndSignals) Install(signal, OnEndSignal);
  for (int signal : kCrashSignals) Install(signal, OnFatalSignal);
  TakeOtherFatalSignals();
  Install(SIGTSTP, OnStop);
  Install(SIGCONT, OnContinue);
  Install(SIGWINCH, OnResize);
  return true;
}

void GiveBackTerminalSignals() {
  for (int signal : kOwnSignals) ::signal(signal, SIG_DFL);
  for (size_t index = 0; index < gSavedCount; ++index) {
    ::sigaction(gSavedActions[index].signal, &gSavedActions[index].action, nullptr);
  }
  gSavedCount = 0;
  CloseWakePipe();
}

int WakeDescriptor() { return gWakePipe[0]; }

void ClearWake() {
  char bytes[64];
  while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

int PendingEndSignal() { return gPendingSignal; }

bool TakeResized() {
  if (gResized == 0) return false;
  gResized = 0;
  return true;
}

bool TakeContinued() {
  if (gContinued == 0) return false;
  gContinued = 0;
  return true;
}

}  // namespace qm
