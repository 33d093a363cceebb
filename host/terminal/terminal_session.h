// Taking the terminal and always giving it back. The session sets the terminal up for the
// program (curses screen, key modes, mouse reports, the locale for glyphs) and undoes all of it
// on every way out: Close() on a normal end, an atexit and std::terminate safety net, and an
// async-signal-safe restore for crashes and the signals that end the program (terminal_signals.h
// says which end it at once and which only ask). Every way out also discards the terminal input
// the program has not read, so that no key typed into the program reaches the shell. A stop
// (SIGTSTP, SIGSTOP) hands the terminal to the shell; the continue after it takes it again.
#pragma once

#include <memory>
#include <string>

namespace qm {

class TerminalSession {
 public:
  // Takes the terminal on standard input and output. Returns nullptr with a one-line message
  // when standard input or output is not a terminal, or the terminal type is unknown or cannot
  // move the cursor (TERM=dumb).
  static std::unique_ptr<TerminalSession> Open(bool wantMouse, std::string& error);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back: mouse reports off, cursor shown, the main screen and the terminal
  // modes restored. Safe to call again.
  void Close() noexcept;

  int InputDescriptor() const;
  // Readable once a resize or an ending signal has come, so that the host can sleep on it and on
  // the terminal together (a self-pipe written by the signal handlers). ClearWake() empties it;
  // look at PendingSignal() and TakeResize() after it, never before.
  int WakeDescriptor() const;
  void ClearWake();
  const std::string& TerminalName() const { return terminalName_; }
  // Whether glyphs and typed text are UTF-8 (else the presenter shows ASCII look-alikes).
  bool Utf8() const { return utf8_; }
  bool MouseReporting() const { return mouseReporting_; }

  // The signal (SIGINT, SIGTERM or SIGHUP) that asked the program to end, or 0.
  static int PendingSignal();
  // True once after the program continued from a stop, in the foreground: the terminal's modes
  // and mouse reports are set again, and the next present must repaint the whole screen.
  bool TakeContinue();
  // True once after the terminal changed size; the curses screen has the new size then.
  bool TakeResize();
  // The terminal's size, as of the last TakeResize().
  int Rows() const;
  int Columns() const;

 private:
  TerminalSession() = default;

  std::string terminalName_;
  bool utf8_ = false;
  bool mouseReporting_ = false;
  bool open_ = false;
};

}  // namespace qm
