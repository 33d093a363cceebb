// The pseudo-terminal session: forkpty, the program's output read and counted as it comes, keys
// written when the output has settled (the menu is up), and the program's CPU time read from
// /proc while it waits.
#include "bench/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>

namespace qm::bench {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// CPU time of every thread of the process, in seconds, from the scheduler's own nanosecond
// counters (finer than the tick counts of /proc/PID/stat).
double CpuSeconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    double runNanoseconds = 0;
    if (in >> runNanoseconds) total += runNanoseconds / 1e9;
  }
  return total;
}

class PtySession {
 public:
  ~PtySession() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  bool Start(const TerminalRun& run, std::string& failure) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    std::string drive = "C=" + run.driveRoot.string();
    std::string printer = (run.driveRoot / "printer-output.txt").string();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
      failure = "forkpty failed";
      return false;
    }
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(run.binary.c_str(), run.binary.c_str(), "--drive", drive.c_str(), "--printer",
            printer.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
  }

  pid_t pid() const { return pid_; }
  int64_t bytes() const { return bytes_; }
  Clock::time_point lastByte() const { return lastByte_; }
  bool ended() const { return ended_; }

  // Reads what comes for up to `wait`; false once the terminal is closed.
  bool ReadFor(milliseconds wait) {
    pollfd entry{master_, POLLIN, 0};
    int ready = poll(&entry, 1, static_cast<int>(wait.count()));
    if (ready <= 0) return ready == 0 || errno == EINTR;
    char buffer[65536];
    ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      bytes_ += got;
      lastByte_ = Clock::now();
      recent_.append(buffer, static_cast<size_t>(got));
      if (recent_.size() > 4096) recent_.erase(0, recent_.size() - 4096);
      return true;
    }
    if (got < 0 && errno == EAGAIN) return true;
    ended_ = true;  // EIO: the program closed the terminal
    return false;
  }

  // Reads until nothing has come for `quiet` (after at least one byte when `needOutput`), or
  // until `limit` has passed. False when the terminal closed or the limit passed.
  bool WaitUntilQuiet(milliseconds quiet, milliseconds limit, bool needOutput = true) {
    auto start = Clock::now();
    int64_t startBytes = bytes_;
    auto quietSince = Clock::now();
    while (Clock::now() - start < limit) {
      int64_t before = bytes_;
      if (!ReadFor(milliseconds(20))) return false;
      if (bytes_ != before) quietSince = Clock::now();
      bool seenOutput = !needOutput || bytes_ > startBytes;
      if (seenOutput && Clock::now() - quietSince >= quiet) return true;
    }
    return false;
  }

  // Reads until the text has appeared in the output since the last Send.
  bool WaitForText(const std::string& text, milliseconds limit) {
    auto start = Clock::now();
    while (Clock::now() - start < limit) {
      if (recent_.find(text) != std::string::npos) return true;
      if (!ReadFor(milliseconds(20))) return false;
    }
    return recent_.find(text) != std::string::npos;
  }

  void Send(const std::string& keys) {
    recent_.clear();
    (void)!write(master_, keys.data(), keys.size());
  }

  // Waits for the program to end; fills the exit status and the peak memory.
  bool WaitForExit(milliseconds limit, int& exitStatus, long& peakKb) {
    auto start = Clock::now();
    while (Clock::now() - start < limit) {
      ReadFor(milliseconds(20));
      int status = 0;
      rusage usage{};
      pid_t done = wait4(pid_, &status, WNOHANG, &usage);
      if (done == pid_) {
        pid_ = -1;
        while (ReadFor(milliseconds(0)) && !ended_) {
        }
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        peakKb = usage.ru_maxrss;
        return true;
      }
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int64_t bytes_ = 0;
  bool ended_ = false;
  Clock::time_point lastByte_ = Clock::now();
  std::string recent_;
};

// The program's share of one core while it waits for a key.
double WatchIdle(PtySession& session, double seconds) {
  double cpuBefore = CpuSeconds(session.pid());
  auto start = Clock::now();
  auto until = start + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) session.ReadFor(milliseconds(50));
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (CpuSeconds(session.pid()) - cpuBefore) / elapsed;
}

}  // namespace

TerminalRunResult RunInTerminal(const TerminalRun& run) {
  TerminalRunResult result;
  PtySession session;
  if (!session.Start(run, result.failure)) return result;
  const milliseconds quiet(400);
  const milliseconds limit(20000);

  auto fail = [&](const std::string& what) {
    result.failure = what;
    result.totalBytes = session.bytes();
    return result;
  };

  if (!session.WaitUntilQuiet(quiet, limit)) return fail("no location menu");
  result.startBytes = session.bytes();

  session.Send("3");  // 3.  C:\PAF\DATA
  if (!session.WaitUntilQuiet(quiet, limit)) return fail("no output menu");
  session.Send("3");  // 3.  File
  if (!session.WaitUntilQuiet(quiet, limit)) return fail("no file name prompt");
  session.Send(run.reportName + "\r");
  if (!session.WaitUntilQuiet(quiet, limit)) return fail("no list menu");
  result.menuBytes = session.bytes() - result.startBytes;

  int64_t beforeList = session.bytes();
  double cpuBefore = CpuSeconds(session.pid());
  auto listStart = Clock::now();
  session.Send("1");  // 1.  All birthdays
  if (!session.WaitForText("Hit <Enter>", milliseconds(120000))) {
    return fail("the list did not end with \"Hit <Enter>\"");
  }
  session.WaitUntilQuiet(milliseconds(200), limit, false);
  result.listSeconds = std::chrono::duration<double>(session.lastByte() - listStart).count();
  result.listCpuSeconds = CpuSeconds(session.pid()) - cpuBefore;
  result.listBytes = session.bytes() - beforeList;

  result.promptCpuPercent = WatchIdle(session, run.idleSeconds);
  session.Send("\r");  // any key at "Hit <Enter>"
  if (!session.WaitUntilQuiet(quiet, limit)) return fail("no output menu after the list");
  result.menuCpuPercent = WatchIdle(session, run.idleSeconds);

  session.Send("1");  // 1.  Screen, to reach the list menu
  if (!session.WaitUntilQuiet(quiet, limit)) return fail("no list menu after the list");
  session.Send("0");  // 0.  Return to System
  if (!session.WaitForExit(milliseconds(10000), result.exitStatus, result.peakKb)) {
    return fail("the program did not end at \"0.  Return to System\"");
  }
  result.totalBytes = session.bytes();
  return result;
}

}  // namespace qm::bench
