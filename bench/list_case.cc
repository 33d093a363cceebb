// The PC of a benchmark case: a host that answers every key wait at once (so each screen page's
// "Hit any key to continue" is passed), counted POSIX files, a printer whose sink is a host file,
// a fixed date.
#include "bench/list_case.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/read_floor.h"
#include "flow/progress.h"
#include "flow/report.h"
#include "host/files/posix_file_system.h"
#include "host/printer/printer_sinks.h"
#include "lists/selection.h"
#include "paf/record_files.h"
#include "platform/pc.h"

namespace qm::bench {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's own peak resident memory (VmHWM), in KB. Not getrusage: a process that a
// fork and exec started counts there whatever its parent held when it forked.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Somebody at the keyboard who presses a key whenever the program waits for one.
class AnsweringHost final : public Host {
 public:
  void Attach(VideoPages&, Keyboard& keyboard, MouseDriver&) override { keyboard_ = &keyboard; }
  void OnKeyPoll() override {
    ++keysAnswered;
    keyboard_->Push(BiosKey::Character(' '));
  }
  int64_t keysAnswered = 0;

 private:
  Keyboard* keyboard_ = nullptr;
};

// The recording of the record reads is a layer of its own only in the run that records them,
// so that the timed runs measure the program's files as they were before there was a floor.
struct BenchPc {
  BenchPc(const ListCase& listCase, bool recording)
      : countedFiles(recording ? static_cast<HostFileSystem&>(recordingFiles) : posixFiles),
        printerSink(MakePrinterSink(listCase.printerPath.string())) {
    pc.files().MapDrive('C', listCase.driveRoot.string(), "\\");
    pc.files().SetCurrentDrive('C');
  }

  AnsweringHost host;
  PosixFileSystem posixFiles;
  RecordingFileSystem recordingFiles{posixFiles};
  testing::FakeFileSystem countedFiles;  // counts the calls
  std::unique_ptr<PrinterSink> printerSink;
  FixedClock clock{"12-22-2026"};
  Pc pc{host, countedFiles, *printerSink, clock};
};

struct Run {
  double collect = 0;
  double sort = 0;
  double report = 0;
  double Total() const { return collect + sort + report; }
};

}  // namespace

ListCaseResult RunListCase(const ListCase& listCase) {
  ListCaseResult result;
  result.setUpKb = PeakKb();
  std::vector<Run> runs;
  RecordedReads recorded;
  std::vector<double> floors;
  const int timedRuns = std::max(1, listCase.repeat);
  // With the floor, a first run records the reads, and each timed run is followed by a replay
  // of them, so that the two are measured side by side whatever else the machine does.
  for (int run = listCase.floor ? -1 : 0; run < timedRuns; ++run) {
    const bool recording = run < 0;
    // A fresh PC each run, as each run of the program starts with one; the printer's file sink
    // collects report after report, so it is removed first.
    std::filesystem::remove(listCase.printerPath);
    BenchPc bench(listCase, recording);
    Machine& machine = bench.pc.machine();
    ListSettings settings;
    settings.currentYear = 2026;
    settings.databasePath = "C:\\PAF\\DATA\\";
    settings.individualCount = ReadRecordCount(machine.files, settings.databasePath, "INDIV2.DAT");
    settings.marriageCount = ReadRecordCount(machine.files, settings.databasePath, "MARR2.DAT");
    settings.listKind = listCase.listKind;
    settings.outputTarget = listCase.outputTarget;
    DosFiles::Handle outputChannel = -1;
    if (settings.outputTarget == kTargetFile) {
      outputChannel = machine.files.CreateOutput("C:\\" + listCase.reportPath.filename().string());
    }
    bench.countedFiles.ResetCounts();
    bench.recordingFiles.recording = recording;
    bench.host.keysAnswered = 0;

    ListEntries entries;
    Run times;
    for (int report = 0; report < std::max(1, listCase.reports); ++report) {
      auto start = Clock::now();
      CollectEntries(machine, settings, entries);
      times.collect += SecondsSince(start);
      start = Clock::now();
      SortEntries(entries);
      times.sort += SecondsSince(start);
      start = Clock::now();
      WriteReport(machine, settings, entries, outputChannel);
      times.report += SecondsSince(start);
    }
    // The end of the run, as the program's end finishes what the printer keeps for it.
    const auto start = Clock::now();
    bench.pc.printer().EndRun();
    times.report += SecondsSince(start);
    if (recording) {
      recorded = bench.recordingFiles.recorded();
      continue;
    }
    runs.push_back(times);
    if (listCase.floor) floors.push_back(ReplayRecordReads(recorded));

    result.recordsExamined =
        settings.listKind <= kLivingBirthdays ? settings.individualCount : settings.marriageCount;
    result.entries = entries.entryCount;
    result.counts = bench.countedFiles.counts();
    result.keysAnswered = bench.host.keysAnswered;
  }
  std::vector<double> totals;
  std::vector<double> ratios;
  for (size_t i = 0; i < runs.size(); ++i) {
    totals.push_back(runs[i].Total());
    if (listCase.floor) ratios.push_back(runs[i].Total() / floors[i]);
  }
  result.total = SpreadOf(totals);
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.Total() < b.Total(); });
  const Run& median = runs[runs.size() / 2];
  result.seconds = median.Total();
  result.collectSeconds = median.collect;
  result.sortSeconds = median.sort;
  result.reportSeconds = median.report;
  result.peakKb = PeakKb();
  if (listCase.floor) {
    result.floor = SpreadOf(floors);
    result.ratio = SpreadOf(ratios);
    result.floorSeconds = result.floor.median;
  }
  std::error_code ignored;
  if (listCase.outputTarget != kTargetScreen) {
    auto size = std::filesystem::file_size(
        listCase.outputTarget == kTargetFile ? listCase.reportPath : listCase.printerPath, ignored);
    result.outputBytes = ignored ? -1 : static_cast<int64_t>(size);
  }
  return result;
}

std::string FormatResult(const ListCaseResult& r) {
  std::ostringstream out;
  out.precision(9);
  out << r.seconds << ' ' << r.collectSeconds << ' ' << r.sortSeconds << ' ' << r.reportSeconds
      << ' ' << r.recordsExamined << ' ' << r.entries << ' ' << r.counts.opens << ' '
      << r.counts.failedOpens << ' ' << r.counts.reads << ' ' << r.counts.directoryScans << ' '
      << r.counts.directoryTests << ' ' << r.counts.creates << ' ' << r.counts.writes << ' '
      << r.counts.closes << ' ' << r.keysAnswered << ' ' << r.outputBytes << ' ' << r.setUpKb << ' '
      << r.floorSeconds << ' ' << r.peakKb;
  for (const Spread* spread : {&r.total, &r.floor, &r.ratio}) {
    out << ' ' << spread->median << ' ' << spread->low << ' ' << spread->high;
  }
  return out.str();
}

bool ParseResult(const std::string& line, ListCaseResult& r) {
  std::istringstream in(line);
  in >> r.seconds >> r.collectSeconds >> r.sortSeconds >> r.reportSeconds >> r.recordsExamined >>
      r.entries >> r.counts.opens >> r.counts.failedOpens >> r.counts.reads >>
      r.counts.directoryScans >> r.counts.directoryTests >> r.counts.creates >> r.counts.writes >>
      r.counts.closes >> r.keysAnswered >> r.outputBytes >> r.setUpKb >> r.floorSeconds >> r.peakKb;
  for (Spread* spread : {&r.total, &r.floor, &r.ratio}) {
    in >> spread->median >> spread->low >> spread->high;
  }
  return static_cast<bool>(in);
}

}  // namespace qm::bench
