// The program driven through its menus in the pseudo-terminal of the tests (tests/support/
// pty_terminal): keys sent when the output has settled (the menu is up), the bytes counted as
// they come, and the program's CPU time and voluntary context switches read from /proc while it
// waits.
#include "bench/terminal_run.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/support/pty_terminal.h"

namespace qm::bench {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::PtyTerminal;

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

// How often every thread of the process gave up the processor of its own accord (slept in a
// wait), from the voluntary_ctxt_switches line of each task's status.
long long VoluntarySwitches(pid_t pid) {
  long long total = 0;
  std::error_code error;
  std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "status");
    std::string line;
    constexpr std::string_view kName = "voluntary_ctxt_switches:";
    while (std::getline(in, line)) {
      if (line.starts_with(kName)) total += std::atoll(line.c_str() + kName.size());
    }
  }
  return total;
}

// The process's peak resident memory so far (VmHWM), which its last exec started afresh.
long PeakKbSoFar(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  constexpr std::string_view kName = "VmHWM:";
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kName)) return std::atol(line.c_str() + kName.size());
  }
  return 0;
}

struct Idle {
  double cpuPercent = -1;  // of one core
  double wakeups = -1;     // a second
};

// The program while it waits for a key: its share of one core and its wake-ups a second.
Idle WatchIdle(PtyTerminal& terminal, double seconds) {
  const double cpuBefore = CpuSeconds(terminal.Pid());
  const long long switchesBefore = VoluntarySwitches(terminal.Pid());
  const auto start = Clock::now();
  terminal.Settle(std::chrono::duration_cast<milliseconds>(std::chrono::duration<double>(seconds)));
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  Idle idle;
  idle.cpuPercent = 100.0 * (CpuSeconds(terminal.Pid()) - cpuBefore) / elapsed;
  idle.wakeups = static_cast<double>(VoluntarySwitches(terminal.Pid()) - switchesBefore) / elapsed;
  return idle;
}

}  // namespace

TerminalRunResult RunInTerminal(const TerminalRun& run) {
  TerminalRunResult result;
  PtyTerminal terminal;
  try {
    terminal.Start({run.binary, "--drive", "C=" + run.driveRoot.string(), "--printer",
                    (run.driveRoot / "printer-output.txt").string()});
  } catch (const std::exception& failure) {
    result.failure = failure.what();
    return result;
  }
  const milliseconds quiet(400);
  const milliseconds limit(20000);
  auto bytes = [&] { return static_cast<int64_t>(terminal.BytesReceived()); };
  auto fail = [&](const std::string& what) {
    result.failure = what;
    result.totalBytes = bytes();
    return result;
  };

  if (!terminal.WaitForQuiet(quiet, limit)) return fail("no location menu");
  result.startBytes = bytes();

  terminal.Send("3");  // 3.  C:\PAF\DATA
  if (!terminal.WaitForQuiet(quiet, limit)) return fail("no output menu");
  terminal.Send("3");  // 3.  File
  if (!terminal.WaitForQuiet(quiet, limit)) return fail("no file name prompt");
  const Idle typing = WatchIdle(terminal, run.idleSeconds);
  result.typingCpuPercent = typing.cpuPercent;
  result.typingWakeups = typing.wakeups;
  terminal.Send(run.reportName + "\r");
  if (!terminal.WaitForQuiet(quiet, limit)) return fail("no list menu");
  result.menuBytes = bytes() - result.startBytes;

  const int64_t beforeList = bytes();
  const double cpuBefore = CpuSeconds(terminal.Pid());
  const auto listStart = Clock::now();
  terminal.Send("1");  // 1.  All birthdays
  if (!terminal.WaitFor([&] { return terminal.ScreenContains("Hit <Enter>"); },
                        milliseconds(120000))) {
    return fail("the list did not end with \"Hit <Enter>\"");
  }
  terminal.WaitForQuiet(milliseconds(200), limit, false);
  result.listSeconds = std::chrono::duration<double>(terminal.LastOutput() - listStart).count();
  result.listCpuSeconds = CpuSeconds(terminal.Pid()) - cpuBefore;
  result.listBytes = bytes() - beforeList;

  const Idle prompt = WatchIdle(terminal, run.idleSeconds);
  result.promptCpuPercent = prompt.cpuPercent;
  result.promptWakeups = prompt.wakeups;
  terminal.Send("\r");  // any key at "Hit <Enter>"
  if (!terminal.WaitForQuiet(quiet, limit)) return fail("no output menu after the list");
  const Idle menu = WatchIdle(terminal, run.idleSeconds);
  result.menuCpuPercent = menu.cpuPercent;
  result.menuWakeups = menu.wakeups;

  terminal.Send("1");  // 1.  Screen, to reach the list menu
  if (!terminal.WaitForQuiet(quiet, limit)) return fail("no list menu after the list");
  // The program's own peak, with the list behind it: wait4's would count the benchmark's memory
  // too, as the program's process was forked from it.
  const long peakKb = PeakKbSoFar(terminal.Pid());
  terminal.Send("0");  // 0.  Return to System
  const std::optional<int> status = terminal.WaitForExit(milliseconds(10000));
  if (!status) return fail("the program did not end at \"0.  Return to System\"");
  result.exitStatus = *status;
  result.peakKb = peakKb;
  result.totalBytes = bytes();
  return result;
}

}  // namespace qm::bench
