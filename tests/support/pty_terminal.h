// A program run in a pseudo-terminal whose output goes through libvterm, so tests read the
// screen as a terminal shows it: each cell's glyph and colours, the cursor, the mouse mode and
// whether the alternate screen is on. Tests compare cells and text, never escape sequences.
// The one pseudo-terminal driver: the terminal tests, the fault tests and the benchmark (which
// also counts the bytes and times the output) all run the program through it.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::testing {

class PtyTerminal {
 public:
  PtyTerminal(int rows = 25, int columns = 80);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program with TERM and the locale set as given (extra "NAME=value" pairs too).
  void Start(const std::vector<std::string>& argv, const std::string& term = "xterm-256color",
             const std::vector<std::string>& environment = {"LC_ALL=C.UTF-8"});

  void Send(std::string_view bytes);
  // Types the bytes as a paste does: as fast as the terminal takes them, reading the program's
  // output meanwhile so that neither side waits for the other. Stops when all is written, the
  // time is up or the program has ended; returns how many bytes were written.
  size_t Paste(std::string_view bytes, std::chrono::milliseconds timeout);
  // What was typed into the terminal and never read, as the next program to read it (the shell)
  // would get it: read from the terminal's own side for `wait`. Leaves the terminal raw.
  std::string UnreadInput(std::chrono::milliseconds wait = std::chrono::milliseconds(200));
  // Reads the program's output into the screen until condition holds or the time is up.
  bool WaitFor(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool WaitForText(int row, std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads whatever output is there for a while.
  void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(100));
  // Reads until no output has come for `quiet` (after some output, when needOutput), as when a
  // menu is up and waits; false when limit passes first.
  bool WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                    bool needOutput = true);

  // Rows and columns count from 1.
  VTermScreenCell CellAt(int row, int column) const;
  std::string RowText(int row) const;
  bool ScreenContains(std::string_view text) const;
  std::pair<int, int> Cursor() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  bool SawAltScreen() const { return sawAltScreen_; }  // ever, since the start
  int MouseMode() const { return mouseMode_; }         // VTERM_PROP_MOUSE_*
  size_t BytesReceived() const { return bytesReceived_; }
  // When the last output was read.
  std::chrono::steady_clock::time_point LastOutput() const { return lastOutput_; }

  // Runs a shell command on the terminal beside the program, as the shell does once the program
  // has stopped (`stty sane`, its "Stopped" line and prompt); waits for it and reads its output
  // into the screen. Its exit status.
  int RunAsTheShell(const std::string& command);

  void Resize(int rows, int columns);
  void Signal(int signal);
  // Closes the terminal as a hang-up would.
  void HangUp();
  // Waits until the program is stopped (SIGSTOP); false if it is not within the time.
  bool WaitForStop(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits for the program to end; its exit status, or 128 + the signal that killed it.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  pid_t Pid() const { return pid_; }
  // The program's peak resident memory in KB, once WaitForExit has seen it end.
  long PeakKb() const { return peakKb_; }
  // The terminal modes as the program left them.
  termios Modes() const;

 private:
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
  static void OnOutput(const char* bytes, size_t length, void* user);
  bool ReadOnce(std::chrono::milliseconds timeout);

  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  bool sawAltScreen_ = false;
  int mouseMode_ = VTERM_PROP_MOUSE_NONE;
  size_t bytesReceived_ = 0;
  std::chrono::steady_clock::time_point lastOutput_ = std::chrono::steady_clock::now();
  long peakKb_ = 0;
};

}  // namespace qm::testing
