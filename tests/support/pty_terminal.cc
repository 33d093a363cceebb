// The pseudo-terminal and libvterm side of the terminal tests: the program gets the slave as its
// controlling terminal; the test keeps the master and its own handle on the slave, so it can read
// the terminal modes the program leaves behind.
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/code_page_437.h"

namespace qm::testing {

// Runs a program on a pseudo-terminal and plays its terminal with libvterm, so that a test can
// send input and look at the screen. ReadOnce carries bytes from the master into vterm_, which
// updates the screen, reports properties to OnTermProp and sends its replies back through
// OnOutput. No thread does this in the background: output reaches the screen only when some method
// calls ReadOnce, so a test must wait before it looks. Start comes before the methods that use
// pid_, and WaitForExit collects the child once and keeps its status.
PtyTerminal::PtyTerminal(int rows, int columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, OnOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  // libvterm keeps the pointer and does not copy the table, so the table must outlive the
  // constructor; hence static.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = OnTermProp;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // The reset follows the setting of the callbacks, so the starting cursor visibility is reported
  // to OnTermProp too.
  vterm_screen_reset(screen_, 1);

  // O_NOCTTY keeps the test process from taking this terminal as its own controlling terminal.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  // The slave can be opened only after grantpt and unlockpt. Holding it open also keeps the
  // terminal alive after the program ends, so its last output and its modes can still be read.
  slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal's slave");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

PtyTerminal::~PtyTerminal() {
  // Once exitStatus_ is set the child has been collected and its number may be in use again, so it
  // must not be signalled.
  if (pid_ > 0 && !exitStatus_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  vterm_free(vterm_);
}

void PtyTerminal::Start(const std::vector<std::string>& argv, const std::string& term,
                        const std::vector<std::string>& environment) {
  // The list starts empty rather than from the test's environment, so the program sees only these
  // variables and the ones passed in.
  std::vector<std::string> env = {"TERM=" + term, "PATH=/usr/bin:/bin"};
  if (const char* home = std::getenv("HOME")) env.push_back(std::string("HOME=") + home);
  // Under the sanitizers the program keeps the test's settings, so that a fault it finds ends
  // it with SIGABRT rather than an exit status a test may expect.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  env.insert(env.end(), environment.begin(), environment.end());

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    // setsid has just left the child without a controlling terminal, which is what lets the open
    // below give it this one.
    const char* name = ::ptsname(master_);
    const int tty = ::open(name, O_RDWR);  // a session leader's first terminal becomes its own
    // 120 tells a terminal that would not open from 127, an exec that failed.
    if (tty < 0) ::_exit(120);
    ::ioctl(tty, TIOCSCTTY, 0);
    ::dup2(tty, 0);
    ::dup2(tty, 1);
    ::dup2(tty, 2);
    if (tty > 2) ::close(tty);
    ::close(master_);
    ::close(slave_);
    // execve wants null-terminated arrays of pointers; they point into argv and env, which stay
    // alive until the call. It does not search PATH, so the first argument must be a path.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& each : env) envp.push_back(const_cast<char*>(each.c_str()));
    envp.push_back(nullptr);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
}

int PtyTerminal::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = value->boolean;
      break;
    case VTERM_PROP_ALTSCREEN:
      self->altScreen_ = value->boolean;
      // Stays true after the program has left the alternate screen, so a test can check afterwards
      // that it was used.
      self->sawAltScreen_ = self->sawAltScreen_ || value->boolean;
      break;
    case VTERM_PROP_MOUSE:
      self->mouseMode_ = value->number;
      break;
    default:
      break;
  }
  // A nonzero result accepts the change; on 0 libvterm would not store the new value.
  return 1;
}

void PtyTerminal::OnOutput(const char* bytes, size_t length, void* user) {
  // The terminal's answers to the program's queries.
  static_cast<PtyTerminal*>(user)->Send(std::string_view(bytes, length));
}

void PtyTerminal::Send(std::string_view bytes) {
  // write may take only part of the bytes, so the rest is offered again. After HangUp master_ is
  // -1, the write fails and the remainder is dropped.
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

size_t PtyTerminal::Paste(std::string_view bytes, std::chrono::milliseconds timeout) {
  // Writing must not block here: a program stuck on its own full output would stop reading its
  // input, and both sides would wait for ever. So the loop reads output between writes. The old
  // flags are put back at the end.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  size_t written = 0;
  while (written < bytes.size() && std::chrono::steady_clock::now() < deadline &&
         !WaitForExit(std::chrono::milliseconds(0))) {
    pollfd watch{master_, POLLIN | POLLOUT, 0};
    // The 20 ms limit makes the loop come back to check the deadline and whether the program has
    // ended.
    if (::poll(&watch, 1, 20) <= 0) continue;
    if (watch.revents & POLLIN) ReadOnce(std::chrono::milliseconds(0));
    if (watch.revents & POLLOUT) {
      // 10000 bytes go out in pieces of at most 4096, 4096 and 1808. A write may take less, and
      // written counts only what was accepted.
      const size_t chunk = std::min<size_t>(bytes.size() - written, 4096);
      const ssize_t length = ::write(master_, bytes.data() + written, chunk);
      if (length > 0) written += static_cast<size_t>(length);
    }
  }
  ::fcntl(master_, F_SETFL, flags);
  return written;
}

std::string PtyTerminal::UnreadInput(std::chrono::milliseconds wait) {
  // Raw mode is needed because line mode would hold back input that has no line end yet. TCSANOW
  // keeps the bytes already queued. The modes are not put back, so a test that wants the program's
  // own must call Modes() first.
  termios modes = Modes();
  cfmakeraw(&modes);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(slave_, TCSANOW, &modes);
  std::string unread;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watch{slave_, POLLIN, 0};
    if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t length = ::read(slave_, buffer, sizeof buffer);
    if (length > 0) unread.append(buffer, static_cast<size_t>(length));
  }
  return unread;
}

bool PtyTerminal::WaitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // The state is the first field after the command name, which is in parentheses.
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last parenthesis is sought because the command name may contain one itself. In "41 (vi)
    // T 1" it is at index 6 and the state at 8.
    const size_t end = text.rfind(')');
    if (end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'T') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// False covers a closed master, a timeout and a failed read alike, so callers cannot take it as
// the end of the program.
bool PtyTerminal::ReadOnce(std::chrono::milliseconds timeout) {
  if (master_ < 0) return false;
  pollfd watch{master_, POLLIN, 0};
  if (::poll(&watch, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[8192];
  const ssize_t length = ::read(master_, buffer, sizeof buffer);
  if (length <= 0) return false;
  bytesReceived_ += static_cast<size_t>(length);
  lastOutput_ = std::chrono::steady_clock::now();
  // This may call OnTermProp and OnOutput before it returns, so an answer to a query is sent from
  // inside the read.
  vterm_input_write(vterm_, buffer, static_cast<size_t>(length));
  vterm_screen_flush_damage(screen_);
  return true;
}

bool PtyTerminal::WaitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the condition is tried at least once even with a timeout of
    // zero.
    if (condition()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Short reads let the condition be tested again every 20 ms or so, even when no output comes.
    ReadOnce(std::min(left, std::chrono::milliseconds(20)));
  }
}

bool PtyTerminal::WaitForText(int row, std::string_view text, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return RowText(row).find(text) != std::string::npos; }, timeout);
}

void PtyTerminal::Settle(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < deadline) ReadOnce(std::chrono::milliseconds(10));
}

bool PtyTerminal::WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                               bool needOutput) {
  const auto start = std::chrono::steady_clock::now();
  const size_t startBytes = bytesReceived_;
  auto quietSince = start;
  while (std::chrono::steady_clock::now() - start < limit) {
    const size_t before = bytesReceived_;
    ReadOnce(std::chrono::milliseconds(20));
    const auto now = std::chrono::steady_clock::now();
    // Any output starts the quiet time afresh. With quiet at 50 ms and the last output at 30 ms,
    // the result is true on the first turn at or after 80 ms, if limit allows.
    if (bytesReceived_ != before) quietSince = now;
    // With needOutput, silence before the first new byte does not count, so a slow program is not
    // taken for a finished one.
    const bool seenOutput = !needOutput || bytesReceived_ > startBytes;
    if (seenOutput && now - quietSince >= quiet) return true;
  }
  return false;
}

VTermScreenCell PtyTerminal::CellAt(int row, int column) const {
  VTermScreenCell cell{};
  // Rows and columns count from 1 here and from 0 in libvterm: row 1, column 1 is position 0, 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

std::string PtyTerminal::RowText(int row) const {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    const VTermScreenCell cell = CellAt(row, column);
    // An empty cell holds 0 and becomes a blank, which keeps the text after it in its place. Only
    // the first code point of a cell is taken, so combining marks are left out.
    AppendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
  }
  return text;
}

bool PtyTerminal::ScreenContains(std::string_view text) const {
  int rows = 0, columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int row = 1; row <= rows; ++row) {
    if (RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::pair<int, int> PtyTerminal::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

void PtyTerminal::Resize(int rows, int columns) {
  // The screen model is resized before the program hears of it, so that its repaint meets the new
  // size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);  // the program gets SIGWINCH
}

int PtyTerminal::RunAsTheShell(const std::string& command) {
  const pid_t shell = ::fork();
  if (shell < 0) return -1;
  if (shell == 0) {
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave_, fd);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // Output is read while the command runs, as it would block once the terminal's buffer was full.
  while (::waitpid(shell, &status, WNOHANG) == 0) {
    if (!ReadOnce(std::chrono::milliseconds(5))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  while (ReadOnce(std::chrono::milliseconds(0))) {
  }
  // Death by a signal is given as shells give it: signal 15 becomes 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PtyTerminal::Signal(int signal) { ::kill(pid_, signal); }

void PtyTerminal::HangUp() {
  ::close(slave_);
  // -1 keeps the destructor from closing a number that may have been reused, and master_ at -1
  // makes ReadOnce return false at once.
  slave_ = -1;
  ::close(master_);
  master_ = -1;
}

std::optional<int> PtyTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A status already known skips the loop, so the child is waited for only until it has been
  // collected once.
  while (!exitStatus_) {
    int status = 0;
    rusage usage{};
    // wait4 is used for the resource usage it returns with the status; on Linux ru_maxrss is in
    // kilobytes.
    const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      peakKb_ = usage.ru_maxrss;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    // Reading goes on during the wait, since a program blocked on a full terminal could not reach
    // its exit.
    if (!ReadOnce(std::chrono::milliseconds(5))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // What the program wrote on its way out.
  while (ReadOnce(std::chrono::milliseconds(0))) {
  }
  return exitStatus_;
}

termios PtyTerminal::Modes() const {
  // Asked through the test's own slave handle, so it works after the program has ended. After
  // HangUp the call fails and the modes stay all zero.
  termios modes{};
  ::tcgetattr(slave_, &modes);
  return modes;
}

}  // namespace qm::testing
