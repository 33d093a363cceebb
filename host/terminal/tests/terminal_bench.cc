// Figures for the terminal host, run by hand: build/host/terminal/tests/terminal_bench
//  - the CPU a program waiting in a menu-like loop uses (from /proc/PID/stat);
//  - how long 16,000 units of work with a progress line take, and the bytes sent meanwhile.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "host/terminal/tests/pty_terminal.h"

namespace {

// CPU time a process has used, in seconds: /proc/PID/schedstat counts nanoseconds, finer than
// the clock ticks of /proc/PID/stat.
double CpuSeconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  if (schedstat >> nanoseconds) return nanoseconds / 1e9;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index >= 14) ticks += std::stol(field);  // utime, stime
  }
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

int main() {
  using namespace std::chrono_literals;
  {
    qm::testing::PtyTerminal terminal;
    terminal.Start({TERMINAL_PROBE});
    if (!terminal.WaitForText(21, "mouse")) return 1;
    terminal.Settle(500ms);
    const double before = CpuSeconds(terminal.Pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(5s);
    const double after = CpuSeconds(terminal.Pid());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double percent = 100.0 * (after - before) / seconds;
    std::printf("waiting for a key: %.2f%% of a core over %.1f s\n", percent, seconds);
    terminal.Send("\x1b[21~");
    terminal.WaitForExit();
  }
  {
    qm::testing::PtyTerminal terminal;
    terminal.Start({TERMINAL_PROBE, "--work", "16000"});
    if (!terminal.WaitForText(23, "done in", 60s)) return 1;
    std::string line = terminal.RowText(23);
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("16000 units of work with a progress line: %s, %zu bytes to the terminal\n",
                line.c_str(), terminal.BytesReceived());
    terminal.Send("\x1b[21~");
    terminal.WaitForExit();
  }
  return 0;
}
