// Curses draws and never reads the terminal: the host feeds the input to its own decoder.
// The terminal modes are curses' cbreak/noecho with flow control, Ctrl+\ (quit), Ctrl+Z
// (suspend) and the IEXTEN keys turned off so those keys reach the program as PC control codes,
// while Ctrl+C still raises SIGINT and so ends the program, whatever type-ahead is waiting before
// it.
#include "host/terminal/terminal_session.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>

namespace qm {

namespace {

constexpr char kMouseOn[] = "\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1003l";

volatile sig_atomic_t gPendingSignal = 0;
volatile sig_atomic_t gResized = 0;
// The self-pipe that wakes the host's sleep on a resize or an ending signal: read end, write end.
int gWakePipe[2] = {-1, -1};

// What the async-signal-safe restore needs, prepared while the session opens.
TerminalSession* gOpenSession = nullptr;
termios gOriginalModes;
bool gHaveOriginalModes = false;
char gRestoreBytes[256];
size_t gRestoreLength = 0;

void WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written <= 0) return;  // the terminal is gone; nothing more to do
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

// Discards what was typed into the program and not read, so it does not reach the shell.
void DiscardTypeAhead() { ::tcflush(STDIN_FILENO, TCIFLUSH); }

void EmergencyRestore() {
  WriteAll(STDOUT_FILENO, gRestoreBytes, gRestoreLength);
  if (gHaveOriginalModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &gOriginalModes);
  DiscardTypeAhead();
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
    EmergencyRestore();
    ::_exit(128 + signal);
  }
  gPendingSignal = signal;
  Wake();
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

void CloseWakePipe() {
  for (int& fd : gWakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// A crash, or any other signal whose default action ends the program: the terminal is given
// back first, then the signal ends the program as it would have (the same status, a core dump
// where it makes one).
void OnFatalSignal(int signal) {
  EmergencyRestore();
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

// What the other fatal signals had before the session took them, to give back at its end.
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

void GiveBackOtherFatalSignals() {
  for (size_t index = 0; index < gSavedCount; ++index) {
    ::sigaction(gSavedActions[index].signal, &gSavedActions[index].action, nullptr);
  }
  gSavedCount = 0;
}

void CloseOpenSession() {
  if (gOpenSession != nullptr) gOpenSession->Close();
}

std::terminate_handler gPreviousTerminate = nullptr;

[[noreturn]] void OnTerminate() {
  CloseOpenSession();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

bool CodesetIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Whether the locale the environment names (LC_ALL, else LC_CTYPE, else LANG) asks for UTF-8.
bool EnvironmentAsksForUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

// The locale decides whether curses writes UTF-8; a terminal set up for another character set
// (LANG=C, Latin-1) gets what that set holds and curses' line-drawing characters, never UTF-8.
// A UTF-8 locale that is not installed is taken as C.UTF-8. Only the character type is taken
// from the user's locale: numbers and letter case stay as the program expects.
bool ChooseLocale() {
  std::setlocale(LC_ALL, "C");
  if (std::setlocale(LC_CTYPE, "") != nullptr) return CodesetIsUtf8();
  if (EnvironmentAsksForUtf8() && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
      CodesetIsUtf8()) {
    return true;
  }
  std::setlocale(LC_CTYPE, "C");
  return false;
}

void AppendRestore(const char* bytes) {
  if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
  const size_t length = std::strlen(bytes);
  if (gRestoreLength + length > sizeof gRestoreBytes) return;
  std::memcpy(gRestoreBytes + gRestoreLength, bytes, length);
  gRestoreLength += length;
}

const char* TerminfoString(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::Open(bool wantMouse, std::string& error) {
  if (!::isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return nullptr;
  }
  if (!::isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "the terminal type is not set (TERM)";
    return nullptr;
  }

  // The screen is drawn by moving the cursor; a terminal that cannot (a dumb terminal, a
  // printing one) would show nothing of it.
  int setupError = 0;
  if (setupterm(term, STDOUT_FILENO, &setupError) != OK) {
    error = std::string("unknown terminal type \"") + term + "\"";
    return nullptr;
  }
  const bool cursorAddressing = TerminfoString("cup") != nullptr;
  del_curterm(cur_term);
  if (!cursorAddressing) {
    error = std::string("terminal type \"") + term + "\" cannot move the cursor";
    return nullptr;
  }

  std::unique_ptr<TerminalSession> session(new TerminalSession);
  session->terminalName_ = term;
  session->utf8_ = ChooseLocale();

  gHaveOriginalModes = ::tcgetattr(STDIN_FILENO, &gOriginalModes) == 0;
  gPendingSignal = 0;
  gResized = 0;
  CloseWakePipe();
  if (::pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  // Installed before curses starts, so curses keeps its own handlers out of the way.
  for (int signal : kEndSignals) Install(signal, OnEndSignal);
  for (int signal : kCrashSignals) Install(signal, OnFatalSignal);
  TakeOtherFatalSignals();
  Install(SIGWINCH, OnResize);

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    for (int signal : kEndSignals) ::signal(signal, SIG_DFL);
    for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
    GiveBackOtherFatalSignals();
    ::signal(SIGWINCH, SIG_DFL);
    CloseWakePipe();
    error = "unknown terminal type \"" + session->terminalName_ + "\"";
    return nullptr;
  }
  set_term(screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);

  termios modes;
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | ICANON | ECHO);
    modes.c_lflag |= ISIG;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    def_prog_mode();
  }

  gRestoreLength = 0;
  AppendRestore(kMouseOff);
  AppendRestore(TerminfoString("sgr0"));
  AppendRestore(TerminfoString("cnorm"));
  AppendRestore(TerminfoString("rmcup"));

  clear();
  refresh();
  session->mouseReporting_ = wantMouse && TerminfoString("kmous") != nullptr;
  if (session->mouseReporting_) WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);

  session->open_ = true;
  gOpenSession = session.get();
  static bool safetyNetInstalled = false;
  if (!safetyNetInstalled) {
    safetyNetInstalled = true;
    std::atexit(CloseOpenSession);
    gPreviousTerminate = std::set_terminate(OnTerminate);
  }
  return session;
}

TerminalSession::~TerminalSession() { Close(); }

void TerminalSession::Close() noexcept {
  if (!open_) return;
  open_ = false;
  if (gOpenSession == this) gOpenSession = nullptr;
  if (mouseReporting_) WriteAll(STDOUT_FILENO, kMouseOff, sizeof kMouseOff - 1);
  curs_set(1);
  endwin();
  if (gHaveOriginalModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gOriginalModes);
  DiscardTypeAhead();
  for (int signal : kEndSignals) ::signal(signal, SIG_DFL);
  for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
  GiveBackOtherFatalSignals();
  ::signal(SIGWINCH, SIG_DFL);
  CloseWakePipe();
}

int TerminalSession::InputDescriptor() const { return STDIN_FILENO; }

int TerminalSession::WakeDescriptor() const { return gWakePipe[0]; }

void TerminalSession::ClearWake() {
  char bytes[64];
  while (gWakePipe[0] >= 0 && ::read(gWakePipe[0], bytes, sizeof bytes) > 0) {
  }
}

int TerminalSession::PendingSignal() { return gPendingSignal; }

bool TerminalSession::TakeResize() {
  if (gResized == 0) return false;
  gResized = 0;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  return true;
}

int TerminalSession::Rows() const { return LINES; }

int TerminalSession::Columns() const { return COLS; }

}  // namespace qm
