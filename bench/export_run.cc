// Running the command in a child: fork, exec, wait4 for its resource usage.
#include "bench/export_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qm::bench {

namespace {

// status keeps its -1 when the fork fails, so RunExport reports that as a failure like any nonzero
// exit.
struct OneRun {
  double seconds = 0;
  double cpuSeconds = 0;
  long peakKb = 0;
  int status = -1;
};

OneRun RunOnce(const ExportRun& run) {
  OneRun result;
  std::vector<std::string> arguments = {run.binary};
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  FlushBeforeFork();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int output = open(run.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int input = open("/dev/null", O_RDONLY);
    if (output < 0 || input < 0) _exit(126);
    dup2(output, STDOUT_FILENO);
    dup2(input, STDIN_FILENO);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(run.binary.c_str(), argv.data());
    _exit(127);
  }
  if (child < 0) return result;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 +
                      usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6;
  result.peakKb = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The figures of the runs: the median's time, the highest peak; a failure if one did not end
// with status 0.
ExportRunResult Summarize(const ExportRun& run, std::vector<OneRun> runs) {
  ExportRunResult result;
  if (runs.empty() || runs.back().status != 0) {
    result.failure = "exit status " + std::to_string(runs.empty() ? -1 : runs.back().status);
    return result;
  }
  std::vector<double> seconds;
  for (const OneRun& one : runs) {
    result.peakKb = std::max(result.peakKb, one.peakKb);
    seconds.push_back(one.seconds);
  }
  result.time = SpreadOf(seconds);
  std::sort(runs.begin(), runs.end(),
            [](const OneRun& a, const OneRun& b) { return a.seconds < b.seconds; });
  result.seconds = runs[runs.size() / 2].seconds;
  result.cpuSeconds = runs[runs.size() / 2].cpuSeconds;
  std::error_code error;
  result.outputBytes = static_cast<int64_t>(std::filesystem::file_size(run.outputPath, error));
  return result;
}

}  // namespace

ExportRunResult RunExport(const ExportRun& run) {
  std::vector<OneRun> runs;
  for (int i = 0; i < std::max(1, run.repeat); ++i) {
    runs.push_back(RunOnce(run));
    if (runs.back().status != 0) break;
  }
  return Summarize(run, std::move(runs));
}

ExportPair RunExportBeside(const ExportRun& command, const ExportRun& floor) {
  std::vector<OneRun> commandRuns, floorRuns;
  std::vector<double> ratios;
  for (int i = 0; i < std::max(1, command.repeat); ++i) {
    commandRuns.push_back(RunOnce(command));
    floorRuns.push_back(RunOnce(floor));
    if (commandRuns.back().status != 0 || floorRuns.back().status != 0) break;
    ratios.push_back(commandRuns.back().seconds / floorRuns.back().seconds);
  }
  ExportPair pair;
  pair.command = Summarize(command, std::move(commandRuns));
  pair.floor = Summarize(floor, std::move(floorRuns));
  pair.ratio = SpreadOf(ratios);
  return pair;
}

}  // namespace qm::bench
