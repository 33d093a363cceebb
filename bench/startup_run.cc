// Timing a start: each run through the start launcher (start_launcher.cc: fork, exec, wait4 from
// a process small enough not to count), the commands with RunExport's child, the first menu in
// the pseudo-terminal. The shared objects are counted in a separate run: from the dynamic
// loader's own account (LD_DEBUG=files, a file per process, so that a process that runs another
// program in its place counts both) for a command, and from /proc/PID/maps while the menu is up.
#include "bench/startup_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>

#include "bench/export_run.h"
#include "tests/support/pty_terminal.h"

namespace qm::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFirstMenuTitle = "Where is the PAF database located?";

// The names of the shared objects the loader mapped into the processes of one run.
int CountLoadedSharedObjects(const std::string& binary, const std::vector<std::string>& arguments,
                             const std::string& outputPath) {
  const fs::path loader = fs::path(outputPath).parent_path() / "loader";
  fs::remove_all(loader);
  fs::create_directories(loader);
  std::vector<std::string> argv = {binary};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  FlushBeforeFork();
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen("/dev/null", "r", stdin) || !freopen(outputPath.c_str(), "w", stdout) ||
        !freopen("/dev/null", "w", stderr)) {
      _exit(126);
    }
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (loader / "process").c_str(), 1);
    std::vector<char*> pointers;
    for (std::string& each : argv) pointers.push_back(each.data());
    pointers.push_back(nullptr);
    execv(binary.c_str(), pointers.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(loader)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find("file=");
      if (at == std::string::npos) continue;
      const size_t end = line.find_first_of(" \t[;", at);
      names.insert(fs::path(line.substr(at + 5, end - at - 5)).filename().string());
    }
  }
  fs::remove_all(loader);
  return static_cast<int>(names.size());
}

// The program the launcher with this pid runs: its one child.
pid_t LaunchedChild(pid_t launcher) {
  const std::string id = std::to_string(launcher);
  std::ifstream in("/proc/" + id + "/task/" + id + "/children");
  pid_t child = -1;
  in >> child;
  return child;
}

// The shared objects a running process maps: the files of its maps named *.so*.
int CountMappedSharedObjects(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string name = fs::path(line.substr(slash)).filename().string();
    if (name.find(".so") != std::string::npos) names.insert(name);
  }
  return static_cast<int>(names.size());
}

// What the launcher wrote of one run: seconds, peak KB, exit status.
struct LaunchReport {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

LaunchReport ReadLaunchReport(const fs::path& path) {
  LaunchReport report;
  std::ifstream in(path);
  if (!(in >> report.seconds >> report.peakKb >> report.status)) report.status = -1;
  return report;
}

// The median of the runs' times and the highest peak.
void TakeRuns(const std::vector<LaunchReport>& runs, StartupFigures& figures) {
  std::vector<double> seconds;
  for (const LaunchReport& run : runs) {
    figures.peakKb = std::max(figures.peakKb, run.peakKb);
    seconds.push_back(run.seconds);
  }
  figures.time = SpreadOf(seconds);
  figures.seconds = figures.time.median;
}

}  // namespace

StartupFigures MeasureCommandStart(const std::string& binary,
                                   const std::vector<std::string>& arguments,
                                   const std::string& outputPath, int repeat) {
  const fs::path report = fs::path(outputPath).parent_path() / "launch.report";
  ExportRun run;
  run.binary = QUILLMARK_START_LAUNCHER;
  run.arguments = {report.string(), binary};
  run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
  run.outputPath = outputPath;
  run.repeat = 1;
  StartupFigures figures;
  std::vector<LaunchReport> runs;
  for (int i = 0; i < std::max(1, repeat); ++i) {
    const ExportRunResult result = RunExport(run);
    runs.push_back(ReadLaunchReport(report));
    if (!result.failure.empty() || runs.back().status != 0) {
      figures.failure = result.failure.empty() ? "exit status " + std::to_string(runs.back().status)
                                               : result.failure;
      return figures;
    }
  }
  TakeRuns(runs, figures);
  figures.sharedObjects = CountLoadedSharedObjects(binary, arguments, outputPath);
  return figures;
}

StartupFigures MeasureFirstMenu(const std::string& binary, const fs::path& driveRoot, int repeat) {
  StartupFigures figures;
  const fs::path report = driveRoot / "launch.report";
  std::vector<double> seconds;
  long peakKb = 0;
  for (int i = 0; i < std::max(1, repeat); ++i) {
    testing::PtyTerminal terminal;
    const auto start = Clock::now();
    terminal.Start({QUILLMARK_START_LAUNCHER, report.string(), binary, "--drive",
                    "C=" + driveRoot.string(), "--no-mouse"});
    if (!terminal.WaitFor([&] { return terminal.ScreenContains(kFirstMenuTitle); },
                          std::chrono::seconds(10))) {
      figures.failure = "the first menu never showed";
      terminal.Signal(SIGKILL);
      terminal.WaitForExit();
      return figures;
    }
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (i == 0) figures.sharedObjects = CountMappedSharedObjects(LaunchedChild(terminal.Pid()));
    terminal.Signal(SIGTERM);
    if (terminal.WaitForExit() != 128 + SIGTERM) {
      figures.failure = "SIGTERM did not end it";
      return figures;
    }
    peakKb = std::max(peakKb, ReadLaunchReport(report).peakKb);
  }
  figures.time = SpreadOf(seconds);
  figures.seconds = figures.time.median;
  figures.peakKb = peakKb;
  fs::remove(report);
  return figures;
}

bool ReportStartup(const std::string& binary, const fs::path& databaseDirectory,
                   const fs::path& driveRoot, const fs::path& work, int repeat) {
  struct Start {
    const char* name;
    StartupFigures figures;
  };
  const std::string output = (work / "startup.out").string();
  const Start starts[] = {
      {"quillmark --version", MeasureCommandStart(binary, {"--version"}, output, repeat)},
      {"quillmark upcoming --days 14",
       MeasureCommandStart(binary, {"upcoming", "--days", "14", databaseDirectory.string()}, output,
                           repeat)},
      {"quillmark, to the first menu", MeasureFirstMenu(binary, driveRoot, repeat)},
  };
  std::printf(
      "Start-up of %s (the median of %d; the peak memory is the highest run's, of every\n"
      "program the process ran; the shared objects are the files it mapped):\n",
      binary.c_str(), repeat);
  std::printf("  %-30s %-22s %9s %15s\n", "", "ms (lowest-highest)", "peak MB", "shared objects");
  bool allRan = true;
  for (const Start& start : starts) {
    if (!start.figures.failure.empty()) {
      std::printf("  %-30s %s\n", start.name, start.figures.failure.c_str());
      allRan = false;
      continue;
    }
    std::printf("  %-30s %-22s %9.1f %15d\n", start.name,
                FormatSpread(start.figures.time, 1e3).c_str(), start.figures.peakKb / 1024.0,
                start.figures.sharedObjects);
  }
  std::printf("\n");
  return allRan;
}

}  // namespace qm::bench
