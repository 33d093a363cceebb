// The curses screen over the pieces the session puts together: the locale
// (terminal_locale.h), the terminal's modes (terminal_modes.h) and the signals
// (terminal_signals.h). Curses draws and never reads the terminal: the host feeds the input to
// its own decoder. What a signal handler writes to give the terminal back (mouse reports off,
// attributes off, the cursor shown, the main screen) is prepared here while the session opens.
#include "host/terminal/terminal_session.h"

#include <curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "host/terminal/terminal_locale.h"
#include "host/terminal/terminal_modes.h"
#include "host/terminal/terminal_signals.h"

namespace qm {

namespace {

constexpr char kMouseOn[] = "\033[?1003h\033[?1006h";
constexpr char kMouseOff[] = "\033[?1006l\033[?1003l";

TerminalSession* gOpenSession = nullptr;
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

// The terminal given back from a signal handler.
void EmergencyRestore() {
  WriteAll(STDOUT_FILENO, gRestoreBytes, gRestoreLength);
  RestoreOriginalModes();
  DiscardTypeAhead();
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

void AppendRestore(const char* bytes) {
  if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
  const size_t length = std::strlen(bytes);
  if (gRestoreLength + length > sizeof gRestoreBytes) return;
  std::copy_n(bytes, length, gRestoreBytes + gRestoreLength);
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
  session->utf8_ = ChooseTerminalLocale();

  SaveOriginalModes();
  // Taken before curses starts, so curses keeps its own handlers out of the way.
  if (!TakeTerminalSignals(EmergencyRestore, error)) return nullptr;

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    GiveBackTerminalSignals();
    error = "unknown terminal type \"" + session->terminalName_ + "\"";
    return nullptr;
  }
  set_term(screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  if (SetProgramModes()) def_prog_mode();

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
  RestoreOriginalModes();
  DiscardTypeAhead();
  GiveBackTerminalSignals();
}

int TerminalSession::InputDescriptor() const { return STDIN_FILENO; }

int TerminalSession::WakeDescriptor() const { return qm::WakeDescriptor(); }

void TerminalSession::ClearWake() { qm::ClearWake(); }

int TerminalSession::PendingSignal() { return PendingEndSignal(); }

bool TerminalSession::TakeContinue() {
  if (!TakeContinued() || !open_) return false;
  // Continued in the background (`bg`), the terminal is not the program's yet: setting it up
  // would stop the program again. The continue that brings it to the foreground comes later.
  if (!InTheForeground()) return false;
  // The shell has set the terminal up for itself meanwhile, and the stop may have given it
  // back already. Curses notes that the screen is the shell's; its next refresh sets the
  // program's modes (noted at the start), the alternate screen and the cursor again, and
  // repaints everything.
  endwin();
  SetProgramModesAgain();
  if (mouseReporting_) WriteAll(STDOUT_FILENO, kMouseOn, sizeof kMouseOn - 1);
  return true;
}

bool TerminalSession::TakeResize() {
  if (!TakeResized()) return false;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  return true;
}

int TerminalSession::Rows() const { return LINES; }

int TerminalSession::Columns() const { return COLS; }

}  // namespace qm
