// The benchmark: writes a database of 16,383 individuals and 8,000 marriages, measures how each
// front end starts (--version, upcoming, the first menu), makes each of the four lists for each
// output target on a PC without a terminal (every case in a fresh child process, so that its peak
// memory is its own), with the database files named in capitals and then in lower case, then runs
// the real program in a pseudo-terminal, and then the export commands in each format (quillmark
// export, as a user runs it) and the wall calendar of all birthdays (quillmark calendar, read back
// with pdftotext). Prints the figures and how they stand against the goals; it measures, it does
// not pass or fail.
//
//   quillmark_bench [--binary PATH] [--repeat N] [--seed N] [--idle SECONDS] [--keep]
//                   [--exports-only] [--startup-only] [--lists-only]
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/calendar_text.h"
#include "bench/export_run.h"
#include "bench/list_case.h"
#include "bench/startup_run.h"
#include "bench/terminal_run.h"
#include "platform/run_error.h"
#include "tools/paf_writer.h"

namespace qm::bench {

namespace {

namespace fs = std::filesystem;

// Both databases that WriteDatabases makes use these counts, so the lists, the exports and the
// calendar work on equal numbers of records and differ only in how the names are spread.
constexpr int32_t kIndividuals = 16383;
constexpr int32_t kMarriages = 8000;
// Main compares each measured figure with its goal by a strict less-than, so a figure equal to the
// goal counts as missed. Times are held in seconds and multiplied by 1e3 only for printing.
constexpr double kListGoalSeconds = 1.0;
// Peaks are in kilobytes, the unit in which Linux gives ru_maxrss, so 16 * 1024 is 16 MB. The
// goals section divides by 1024 again when it prints.
constexpr double kMemoryGoalKb = 16 * 1024;
// Held against the bytes sent while the list is made, not against the whole session with its
// menus.
constexpr double kTerminalGoalBytes = 100 * 1024;
constexpr double kIdleGoalPercent = 1.0;
constexpr double kWakeupGoal = 1.0;  // a second, while a key is awaited
// Applies only to an export row that has no floor time. A row with one is judged by
// kFloorGoalRatio instead.
constexpr double kExportGoalSeconds = 0.5;
constexpr double kCalendarGoalSeconds = 2.0;
constexpr double kCalendarMemoryGoalKb = 32 * 1024;
constexpr double kFloorGoalRatio = 2.0;         // an export against the plain program's time
constexpr double kUpcomingGoalSeconds = 0.015;  // upcoming --days 14
constexpr double kFlatMemoryGoalKb = 1024;      // a long window's peak over a short one's
constexpr double kReadFloorGoal = 1.15;         // a list to a file against its record reads alone

// The strings go to the command line as they are, so they must be spelled as the export command
// expects them. The floor program gets the same list and format strings as its first two
// arguments.
struct ExportCase {
  const char* list;
  const char* format;
  // Also decides whether a floor is run: Main starts the plain program only where this is nullptr,
  // so the "--years 1" row has no ratio.
  const char* years;  // nullptr: recurring events
};
constexpr ExportCase kExportCases[] = {
    {"birthdays", "ics", nullptr},
    {"birthdays", "csv", nullptr},
    {"birthdays", "text", nullptr},
    {"birthdays", "ics", "1"},
    {"living-birthdays", "ics", nullptr},
    {"anniversaries", "ics", nullptr},
    {"anniversaries", "csv", nullptr},
    {"anniversaries", "text", nullptr},
    {"current-anniversaries", "ics", nullptr},
    {"deaths", "ics", nullptr},
    {"deaths", "csv", nullptr},
    {"deaths", "text", nullptr},
};

struct ExportFigures {
  std::string name;
  ExportRunResult result;
  ExportRunResult floor;  // the plain program on the same list and format
  Spread ratio;           // of each run over the floor's run beside it
};

// A window whose memory must not grow with its length, beside a short one.
struct WindowCase {
  // Arguments without the start date and the database folder, which Main appends to both windows
  // alike, so that the two runs differ only in their length.
  std::vector<std::string> shortWindow;
  std::vector<std::string> longWindow;
};

// One row of the export tables: the command's figures, or why it did not run. False if it did
// not. The floor's time and the ratio follow where the floor ran.
bool PrintExportRow(const ExportFigures& figures) {
  const ExportRunResult& result = figures.result;
  if (!result.failure.empty()) {
    std::printf("  %-40s did not run: %s\n", figures.name.c_str(), result.failure.c_str());
    return false;
  }
  std::printf("  %-40s %-22s %8.1f %8.1f %10lld", figures.name.c_str(),
              FormatSpread(result.time, 1e3).c_str(), result.cpuSeconds * 1e3,
              result.peakKb / 1024.0, static_cast<long long>(result.outputBytes));
  if (figures.floor.seconds > 0) {
    std::printf(" %-22s %s", FormatSpread(figures.floor.time, 1e3).c_str(),
                FormatSpread(figures.ratio, 1, 2).c_str());
  }
  std::printf("\n");
  return true;
}

// Pairs the number that a list case is run with and the label for the tables. The number also goes
// into the report's file name, so each kind keeps a report of its own.
struct Kind {
  int16_t listKind;
  const char* name;
};
constexpr Kind kKinds[] = {{kAllBirthdays, "all birthdays"},
                           {kLivingBirthdays, "living birthdays"},
                           {kAllMarriages, "all marriages"},
                           {kLivingMarriages, "living marriages"}};

struct Target {
  int16_t outputTarget;
  const char* name;
};
constexpr Target kTargets[] = {
    {kTargetFile, "file"}, {kTargetPrinter, "printer"}, {kTargetScreen, "screen"}};

// The name is only a label. The folder is the drive root below the work folder, and lower tells
// WriteDatabases to rename everything in it after writing.
struct LetterCase {
  const char* name;
  const char* folder;
  bool lower;
};
constexpr LetterCase kLetterCases[] = {{"capitals", "capitals", false},
                                       {"lower case", "lower", true}};

struct Options {
  std::string binary;
  std::string floor;
  int repeat = 5;
  uint64_t seed = 1;
  double idleSeconds = 5;
  bool keep = false;
  bool exportsOnly = false;  // only the commands (and their floors)
  bool startupOnly = false;  // only the start-up of each front end
  bool listsOnly = false;    // only the lists on a PC without a terminal, and their read floor
};

// Filled in two steps: RunCaseInChild sets ran, failure, result and peakKb, then Main adds the
// labels and the target. The result holds figures only where ran is true; otherwise failure says
// why.
struct CaseFigures {
  std::string letterCase;
  std::string kind;
  std::string target;
  int16_t outputTarget = 0;
  bool ran = false;
  std::string failure;
  ListCaseResult result;
  long peakKb = 0;  // the child process's peak resident memory
};

// Changes only the ASCII letters A to Z and does not depend on the locale: 'I' is 73, and 73 - 65
// + 97 gives 105, which is 'i'. Digits and the dot pass through.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The same database in both letter cases: PAF/DATA/INDIV2.DAT and paf/data/indiv2.dat; and,
// for the export commands, the largest a database can be: every name part its own.
void WriteDatabases(const fs::path& work, uint64_t seed) {
  // The database is a temporary, freed at the end of this statement, so the two databases are
  // never in memory together.
  WritePafDatabase(MakeBenchmarkDatabase(kIndividuals, kMarriages, seed, true),
                   work / "maximal" / "PAF" / "DATA");
  // Made once and written twice, so the two letter cases hold the same records and their times
  // differ only by how the files are named.
  SampleDatabase database = MakeBenchmarkDatabase(kIndividuals, kMarriages, seed);
  for (const LetterCase& letterCase : kLetterCases) {
    fs::path root = work / letterCase.folder;
    WritePafDatabase(database, root / "PAF" / "DATA");
    if (!letterCase.lower) continue;
    // The renaming goes from the inside out: the files first, then DATA, then PAF. Each step still
    // names its parents in capitals, so renaming a folder earlier would leave the later paths
    // pointing at nothing.
    for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
      fs::rename(root / "PAF" / "DATA" / name, root / "PAF" / "DATA" / Lower(name));
    }
    fs::rename(root / "PAF" / "DATA", root / "PAF" / "data");
    fs::rename(root / "PAF", root / "paf");
  }
}

// Runs one case in a child process of this program ("--case ..."), for a peak memory of its own.
CaseFigures RunCaseInChild(const ListCase& listCase) {
  CaseFigures figures;
  int channel[2];
  if (pipe(channel) != 0) {
    figures.failure = "pipe failed";
    return figures;
  }
  std::vector<std::string> arguments = {"quillmark_bench",
                                        "--case",
                                        listCase.driveRoot.string(),
                                        std::to_string(listCase.listKind),
                                        std::to_string(listCase.outputTarget),
                                        listCase.reportPath.string(),
                                        listCase.printerPath.string(),
                                        std::to_string(listCase.repeat),
                                        std::to_string(listCase.reports),
                                        listCase.floor ? "floor" : "-"};
  FlushBeforeFork();
  pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    close(channel[0]);
    close(channel[1]);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  close(channel[1]);
  std::string output;
  char buffer[4096];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0) output.append(buffer, got);
  close(channel[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  figures.peakKb = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ParseResult(output, figures.result)) {
    figures.failure = output.empty() ? "the case ended without figures" : output;
    while (!figures.failure.empty() && figures.failure.back() == '\n') figures.failure.pop_back();
    return figures;
  }
  // Its own peak, not wait4's: that counts what this process held when it forked.
  figures.peakKb = figures.result.peakKb;
  figures.ran = true;
  return figures;
}

// The child's side of RunCaseInChild. argv starts after "--case", so indices 0 to 7 are the eight
// values in the order they were sent. Standard output is the channel back: anything else printed
// here would mix with the figures that the parent parses.
int RunCaseHere(char** argv) {
  ListCase listCase;
  listCase.driveRoot = argv[0];
  listCase.listKind = static_cast<int16_t>(std::atoi(argv[1]));
  listCase.outputTarget = static_cast<int16_t>(std::atoi(argv[2]));
  listCase.reportPath = argv[3];
  listCase.printerPath = argv[4];
  listCase.repeat = std::atoi(argv[5]);
  listCase.reports = std::atoi(argv[6]);
  listCase.floor = std::string(argv[7]) == "floor";
  try {
    // Status 0 goes only with a complete line of figures. In the two handlers below the line is a
    // message, and the status 1 at the end tells the parent to treat it as one.
    std::cout << FormatResult(RunListCase(listCase)) << '\n';
    return 0;
  } catch (const RunError& error) {
    std::cout << "the run ended with \"" << error.what() << "\"\n";
  } catch (const std::exception& error) {
    std::cout << "failure: " << error.what() << '\n';
  }
  return 1;
}

// Read in binary so that the report comparison is byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only words for the printout. The exit status of the benchmark depends on what ran, not on which
// goals were reached.
const char* Verdict(bool reached) { return reached ? "reached" : "MISSED"; }

void PrintCaseTable(const std::vector<CaseFigures>& cases) {
  std::printf("%-10s %-16s %-7s %7s %-22s %8s %6s %8s %10s %7s %10s %6s %6s %6s %6s %6s %6s\n",
              "files", "list", "target", "entries", "ms (lowest-highest)", "collect", "sort",
              "report", "examined/s", "reads", "reads/s", "opens/", "failed", "scans", "pages",
              "start", "peak");
  std::printf("%-10s %-16s %-7s %7s %-22s %8s %6s %8s %10s %7s %10s %6s %6s %6s %6s %6s %6s\n", "",
              "", "", "", "", "ms", "ms", "ms", "", "", "", "read", "opens", "", "", "MB", "MB");
  for (const CaseFigures& c : cases) {
    if (!c.ran) {
      std::printf("%-10s %-16s %-7s did not run: %s\n", c.letterCase.c_str(), c.kind.c_str(),
                  c.target.c_str(), c.failure.c_str());
      continue;
    }
    const ListCaseResult& r = c.result;
    const FileCallCounts& n = r.counts;
    double opensPerRead = n.reads > 0 ? static_cast<double>(n.opens) / n.reads : 0;
    std::printf(
        "%-10s %-16s %-7s %7d %-22s %8.1f %6.1f %8.1f %10.0f %7lld %10.0f %6.2f %6lld %6lld "
        "%6lld %6.1f %6.1f\n",
        c.letterCase.c_str(), c.kind.c_str(), c.target.c_str(), r.entries,
        FormatSpread(r.total, 1e3).c_str(), r.collectSeconds * 1e3, r.sortSeconds * 1e3,
        r.reportSeconds * 1e3, r.recordsExamined / r.seconds, static_cast<long long>(n.reads),
        n.reads / r.seconds, opensPerRead, static_cast<long long>(n.failedOpens),
        static_cast<long long>(n.directoryScans),
        static_cast<long long>(c.outputTarget == kTargetScreen ? r.keysAnswered : 0),
        r.setUpKb / 1024.0, c.peakKb / 1024.0);
  }
}

// Fills in only what is given and leaves the other options at their defaults. The first unknown
// argument prints the usage and ends with false, which Main turns into exit status 2.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // Takes the next argument and moves i past it, so the loop does not see it as an option. At
    // the end of the line it gives an empty string and leaves i alone.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (argument == "--binary") {
      options.binary = value();
    } else if (argument == "--repeat") {
      // atoi gives 0 for text that is not a number, and the maximum lifts that to 1, so at least
      // one run is always made.
      options.repeat = std::max(1, std::atoi(value().c_str()));
    } else if (argument == "--seed") {
      options.seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (argument == "--idle") {
      options.idleSeconds = std::atof(value().c_str());
    } else if (argument == "--keep") {
      options.keep = true;
    } else if (argument == "--exports-only") {
      options.exportsOnly = true;
    } else if (argument == "--startup-only") {
      options.startupOnly = true;
    } else if (argument == "--lists-only") {
      options.listsOnly = true;
    } else {
      std::cerr << "usage: quillmark_bench [--binary PATH] [--repeat N] [--seed N] "
                   "[--idle SECONDS] [--keep] [--exports-only] [--startup-only] "
                   "[--lists-only]\n";
      return false;
    }
  }
  return true;
}

int Main(int argc, char** argv) {
  if (argc == 10 && std::string(argv[1]) == "--case") return RunCaseHere(argv + 2);
  Options options;
#ifdef QUILLMARK_BINARY
  options.binary = QUILLMARK_BINARY;
#endif
#ifdef QUILLMARK_EXPORT_FLOOR
  options.floor = QUILLMARK_EXPORT_FLOOR;
#endif
  if (!ParseOptions(argc, argv, options)) return 2;

  fs::path work = fs::temp_directory_path() / ("quillmark-bench-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  WriteDatabases(work, options.seed);
  std::printf(
      "Database: %d individuals, %d marriages (seed %llu); INDIV2.DAT %ju bytes, "
      "MARR2.DAT %ju bytes, NAME2.DAT %ju bytes\n",
      kIndividuals, kMarriages, static_cast<unsigned long long>(options.seed),
      fs::file_size(work / "capitals/PAF/DATA/INDIV2.DAT"),
      fs::file_size(work / "capitals/PAF/DATA/MARR2.DAT"),
      fs::file_size(work / "capitals/PAF/DATA/NAME2.DAT"));
  std::printf(
      "Exports: the same counts with every name part its own (seed %llu); NAME2.DAT %ju "
      "bytes\n",
      static_cast<unsigned long long>(options.seed),
      fs::file_size(work / "maximal/PAF/DATA/NAME2.DAT"));
  std::printf(
      "Each case: a fresh process; times are the median of %d runs, the lowest and the highest "
      "in brackets;\ngoals are judged by the median\n\n",
      options.repeat);

  bool startupRan = true;
  if (!options.binary.empty() && fs::exists(options.binary) && !options.exportsOnly &&
      !options.listsOnly) {
    startupRan = ReportStartup(options.binary, work / "maximal" / "PAF" / "DATA", work / "capitals",
                               work, options.repeat);
  }
  if (options.startupOnly) {
    if (!options.keep) fs::remove_all(work);
    return startupRan ? 0 : 1;
  }

  std::vector<CaseFigures> cases;
  bool allRan = true;
  for (const LetterCase& letterCase : kLetterCases) {
    if (options.exportsOnly) break;
    fs::path root = work / letterCase.folder;
    for (const Kind& kind : kKinds) {
      for (const Target& target : kTargets) {
        ListCase listCase;
        listCase.driveRoot = root;
        listCase.listKind = kind.listKind;
        listCase.outputTarget = target.outputTarget;
        listCase.reportPath = root / ("REPORT" + std::to_string(kind.listKind) + ".TXT");
        listCase.printerPath = work / ("printer-" + std::to_string(kind.listKind) + ".out");
        listCase.repeat = options.repeat;
        CaseFigures figures = RunCaseInChild(listCase);
        figures.letterCase = letterCase.name;
        figures.kind = kind.name;
        figures.target = target.name;
        figures.outputTarget = target.outputTarget;
        allRan = allRan && figures.ran;
        cases.push_back(std::move(figures));
      }
    }
  }
  if (!options.exportsOnly) PrintCaseTable(cases);

  // The record reads at their floor: each list to a file against the same reads replayed as a
  // plain loop of open, pread and close, in the same process.
  std::vector<CaseFigures> floorCases;
  if (!options.exportsOnly) {
    std::printf(
        "\nEach list to a file against its record reads replayed as open, pread and close "
        "(the floor),\neach run beside the replay after it; the ratio of each pair:\n"
        "  %-10s %-16s %-22s %-22s %s\n",
        "files", "list", "ms", "floor ms", "ratio");
  }
  for (const LetterCase& letterCase : kLetterCases) {
    if (options.exportsOnly) break;
    for (const Kind& kind : kKinds) {
      ListCase listCase;
      listCase.driveRoot = work / letterCase.folder;
      listCase.listKind = kind.listKind;
      listCase.outputTarget = kTargetFile;
      listCase.reportPath = listCase.driveRoot / "FLOOR.TXT";
      listCase.printerPath = work / "printer-floor.out";
      listCase.repeat = options.repeat;
      listCase.floor = true;
      CaseFigures figures = RunCaseInChild(listCase);
      figures.letterCase = letterCase.name;
      figures.kind = kind.name;
      allRan = allRan && figures.ran;
      if (!figures.ran) {
        std::printf("  %-10s %-16s did not run: %s\n", letterCase.name, kind.name,
                    figures.failure.c_str());
      } else {
        std::printf("  %-10s %-16s %-22s %-22s %s\n", letterCase.name, kind.name,
                    FormatSpread(figures.result.total, 1e3).c_str(),
                    FormatSpread(figures.result.floor, 1e3).c_str(),
                    FormatSpread(figures.result.ratio, 1, 2).c_str());
      }
      floorCases.push_back(std::move(figures));
    }
  }

  // Printing into a PDF file: the largest list, once and again in the same run.
  std::vector<CaseFigures> pdfCases;
  if (!options.listsOnly && !options.exportsOnly) {
    std::printf(
        "\nAll birthdays (capitals) printed into a PDF file, the list made N times in one "
        "run:\n  %-8s %8s %8s %10s\n",
        "reports", "ms", "peak MB", "bytes");
  }
  for (const int reports : {1, 2, 4, 8}) {
    if (options.listsOnly || options.exportsOnly) break;
    ListCase listCase;
    listCase.driveRoot = work / "capitals";
    listCase.listKind = kAllBirthdays;
    listCase.outputTarget = kTargetPrinter;
    listCase.reportPath = listCase.driveRoot / "REPORT.TXT";
    listCase.printerPath = work / "printer.pdf";
    listCase.repeat = options.repeat;
    listCase.reports = reports;
    CaseFigures figures = RunCaseInChild(listCase);
    allRan = allRan && figures.ran;
    if (!figures.ran) {
      std::printf("  %-8d did not run: %s\n", reports, figures.failure.c_str());
    } else {
      std::printf("  %-8d %8.1f %8.1f %10lld\n", reports, figures.result.seconds * 1e3,
                  figures.peakKb / 1024.0, static_cast<long long>(figures.result.outputBytes));
    }
    pdfCases.push_back(std::move(figures));
  }

  // The real program in a pseudo-terminal.
  TerminalRunResult terminal;
  bool terminalRan = false;
  bool sameReport = false;
  if (options.exportsOnly || options.listsOnly) {
    // no terminal run
  } else if (options.binary.empty() || !fs::exists(options.binary)) {
    std::printf("\nThe program itself (%s) is not there: no terminal run.\n",
                options.binary.empty() ? "no --binary" : options.binary.c_str());
  } else {
    TerminalRun run;
    run.binary = options.binary;
    run.driveRoot = work / "capitals";
    run.reportName = "TERMINAL.TXT";
    run.idleSeconds = options.idleSeconds;
    fs::remove(run.driveRoot / run.reportName);
    terminal = RunInTerminal(run);
    terminalRan = terminal.failure.empty();
    sameReport =
        ReadWhole(run.driveRoot / run.reportName) == ReadWhole(run.driveRoot / "REPORT1.TXT");
    std::printf("\nThe program in an 80x25 pseudo-terminal (%s), all birthdays to a file:\n",
                options.binary.c_str());
    if (!terminalRan) std::printf("  the run went wrong: %s\n", terminal.failure.c_str());
    std::printf(
        "  sent to the terminal: %lld bytes up to the location menu, %lld through the "
        "menus and the file name,\n  %lld for the whole list (progress and \"Hit "
        "<Enter>\"), %lld in all\n",
        static_cast<long long>(terminal.startBytes), static_cast<long long>(terminal.menuBytes),
        static_cast<long long>(terminal.listBytes), static_cast<long long>(terminal.totalBytes));
    std::printf("  the list took %.0f ms from the key to \"Hit <Enter>\", %.0f ms of CPU\n",
                terminal.listSeconds * 1e3, terminal.listCpuSeconds * 1e3);
    std::printf(
        "  while waiting for a key (%.0f s each): at the file name prompt %.2f%% CPU, "
        "%.1f wake-ups/s;\n  at \"Hit <Enter>\" %.2f%%, %.1f/s; in the output menu "
        "%.2f%%, %.1f/s\n",
        options.idleSeconds, terminal.typingCpuPercent, terminal.typingWakeups,
        terminal.promptCpuPercent, terminal.promptWakeups, terminal.menuCpuPercent,
        terminal.menuWakeups);
    std::printf(
        "  peak memory %.1f MB, exit status %d; report file %s the one made without a "
        "terminal\n",
        terminal.peakKb / 1024.0, terminal.exitStatus,
        sameReport ? "identical to" : "DIFFERS from");
  }

  // The export commands, each beside the plain program doing the same work. What making the
  // databases left in this process's heap goes back first: a child forked with it counts those
  // pages in the peak that wait4 gives (15.6 MB for every command here, against 6.7 MB).
  malloc_trim(0);
  std::vector<ExportFigures> exports;
  std::vector<ExportFigures> windows;
  const fs::path maximal = work / "maximal" / "PAF" / "DATA";
  if (!options.listsOnly && !options.binary.empty() && fs::exists(options.binary)) {
    std::printf(
        "\nquillmark export over the largest database, standard output into a file; a "
        "fresh process each run, the median of %d (lowest-highest);\nthe floor: %s, the same "
        "list read (read(2)), sorted and written (write(2)) in the plainest way, run by turns "
        "with the command;\nthe ratio of each command run over the floor run after it:\n",
        options.repeat, options.floor.empty() ? "(none)" : options.floor.c_str());
    std::printf("  %-40s %-22s %8s %8s %10s %-22s %s\n", "command", "ms", "CPU ms", "peak MB",
                "bytes", "floor ms", "ratio");
    for (const ExportCase& c : kExportCases) {
      ExportRun run;
      run.binary = options.binary;
      run.arguments = {"export", "--list", c.list, "--format", c.format, "--from", "2026-12-22"};
      std::string name = std::string("--list ") + c.list + " --format " + c.format;
      if (c.years != nullptr) {
        run.arguments.insert(run.arguments.end(), {"--years", c.years});
        name += std::string(" --years ") + c.years;
      }
      run.arguments.push_back(maximal.string());
      run.outputPath = (work / "export.out").string();
      run.repeat = options.repeat;
      ExportFigures figures{name, {}, {}, {}};
      if (c.years == nullptr && !options.floor.empty() && fs::exists(options.floor)) {
        ExportRun floor = run;
        floor.binary = options.floor;
        floor.arguments = {c.list, c.format, maximal.string()};
        floor.outputPath = (work / "floor.out").string();
        const ExportPair pair = RunExportBeside(run, floor);
        figures.result = pair.command;
        figures.floor = pair.floor;
        figures.ratio = pair.ratio;
      } else {
        figures.result = RunExport(run);
      }
      allRan = PrintExportRow(figures) && allRan;
      exports.push_back(std::move(figures));
    }

    // The coming days, and the long windows whose memory must stay flat.
    const std::vector<WindowCase> windowCases = {
        {{"upcoming", "--days", "14"}, {"upcoming", "--days", "3660"}},
        {{"export", "--years", "1"}, {"export", "--years", "10"}},
    };
    std::printf("\nThe coming days and long windows (the largest database, all birthdays):\n");
    std::printf("  %-40s %-22s %8s %8s %10s\n", "command", "ms", "CPU ms", "peak MB", "bytes");
    for (const WindowCase& c : windowCases) {
      for (const auto* arguments : {&c.shortWindow, &c.longWindow}) {
        ExportRun run;
        run.binary = options.binary;
        run.arguments = *arguments;
        run.arguments.insert(run.arguments.end(), {"--from", "2026-12-22", maximal.string()});
        run.outputPath = (work / "window.out").string();
        run.repeat = options.repeat;
        std::string name;
        for (const std::string& argument : *arguments) name += (name.empty() ? "" : " ") + argument;
        ExportFigures figures{name, RunExport(run), {}, {}};
        allRan = PrintExportRow(figures) && allRan;
        windows.push_back(std::move(figures));
      }
    }
  }

  // The wall calendar of every birthday, and the same list as CSV to check its text against.
  ExportRunResult calendar;
  CalendarText calendarText;
  const bool calendarRan =
      !options.listsOnly && !options.binary.empty() && fs::exists(options.binary);
  if (calendarRan) {
    const std::string database = (work / "capitals" / "PAF" / "DATA").string();
    ExportRun run;
    run.binary = options.binary;
    run.arguments = {"calendar", "--year", "2027", "--list", "birthdays", database};
    run.outputPath = (work / "calendar.pdf").string();
    run.repeat = options.repeat;
    calendar = RunExport(run);
    ExportRun csv;
    csv.binary = options.binary;
    csv.arguments = {"export", "--list", "birthdays",  "--format",
                     "csv",    "--from", "2027-01-01", database};
    csv.outputPath = (work / "calendar.csv").string();
    csv.repeat = 1;
    const ExportRunResult listed = RunExport(csv);
    calendarText = calendar.failure.empty() && listed.failure.empty()
                       ? CheckCalendarText(run.outputPath, csv.outputPath)
                       : CalendarText{"the calendar or its CSV did not run"};
    std::printf(
        "\nquillmark calendar --year 2027 --list birthdays over the same database, "
        "into a file; the median of %d:\n",
        options.repeat);
    if (!calendar.failure.empty()) {
      std::printf("  did not run: %s\n", calendar.failure.c_str());
      allRan = false;
    } else {
      std::printf("  %8.1f ms, %8.1f ms CPU, %6.1f MB peak, %lld bytes of PDF\n",
                  calendar.seconds * 1e3, calendar.cpuSeconds * 1e3, calendar.peakKb / 1024.0,
                  static_cast<long long>(calendar.outputBytes));
    }
    if (!calendarText.failure.empty()) {
      std::printf("  its text could not be checked: %s\n", calendarText.failure.c_str());
    } else {
      std::printf("  %ld entries; words of their names missing from the text layer: %ld\n",
                  calendarText.entries, calendarText.missingWords);
    }
  }

  // The goals.
  std::printf("\nGoals:\n");
  long peakKb = 0;
  for (const CaseFigures& c : cases) {
    peakKb = std::max(peakKb, c.peakKb);
    if (!c.ran || c.outputTarget != kTargetFile) continue;
    std::printf("  %-16s to a file, %-10s %7.1f ms   (< %.0f ms) %s\n", c.kind.c_str(),
                c.letterCase.c_str(), c.result.seconds * 1e3, kListGoalSeconds * 1e3,
                Verdict(c.result.seconds < kListGoalSeconds));
  }
  if (terminalRan) peakKb = std::max(peakKb, terminal.peakKb);
  long exportPeakKb = 0;
  for (const ExportFigures& e : exports) {
    if (!e.result.failure.empty()) continue;
    exportPeakKb = std::max(exportPeakKb, e.result.peakKb);
    if (e.floor.seconds > 0) {
      std::printf("  export %-40s %s x the floor (< %.0f x) %s\n", e.name.c_str(),
                  FormatSpread(e.ratio, 1, 2).c_str(), kFloorGoalRatio,
                  Verdict(e.ratio.median < kFloorGoalRatio));
    } else {
      std::printf("  export %-40s %7.1f ms   (< %.0f ms) %s\n", e.name.c_str(),
                  e.result.seconds * 1e3, kExportGoalSeconds * 1e3,
                  Verdict(e.result.seconds < kExportGoalSeconds));
    }
  }
  // windows: upcoming --days 14 / 3660, export --years 1 / 10, in that order.
  if (windows.size() == 4 && std::all_of(windows.begin(), windows.end(),
                                         [](const auto& w) { return w.result.failure.empty(); })) {
    std::printf("  upcoming --days 14                       %7.1f ms   (< %.0f ms) %s\n",
                windows[0].result.seconds * 1e3, kUpcomingGoalSeconds * 1e3,
                Verdict(windows[0].result.seconds < kUpcomingGoalSeconds));
    for (size_t i : {size_t{0}, size_t{2}}) {
      const long growth = windows[i + 1].result.peakKb - windows[i].result.peakKb;
      std::printf("  %-24s peak over %-14s %+6.1f MB (< %.0f MB) %s\n", windows[i + 1].name.c_str(),
                  windows[i].name.c_str() + windows[i].name.find(' ') + 1, growth / 1024.0,
                  kFlatMemoryGoalKb / 1024, Verdict(growth < kFlatMemoryGoalKb));
    }
  }
  if (!exports.empty()) {
    std::printf("  peak memory, every export %7.1f MB   (< %.0f MB) %s\n", exportPeakKb / 1024.0,
                kMemoryGoalKb / 1024, Verdict(exportPeakKb < kMemoryGoalKb));
  }
  for (const CaseFigures& c : floorCases) {
    if (!c.ran) continue;
    std::printf("  %-16s to a file, %-10s %s x its read floor   (< %.2f x) %s\n", c.kind.c_str(),
                c.letterCase.c_str(), FormatSpread(c.result.ratio, 1, 2).c_str(), kReadFloorGoal,
                Verdict(c.result.ratio.median < kReadFloorGoal));
  }
  if (!pdfCases.empty() && pdfCases.front().ran) {
    const long pdfPeakKb = pdfCases.front().peakKb;
    std::printf("  peak memory, all birthdays into a PDF file %7.1f MB   (< %.0f MB) %s\n",
                pdfPeakKb / 1024.0, kMemoryGoalKb / 1024, Verdict(pdfPeakKb < kMemoryGoalKb));
  }
  if (calendarRan && calendar.failure.empty()) {
    std::printf("  calendar of all birthdays          %7.1f ms   (< %.0f ms) %s\n",
                calendar.seconds * 1e3, kCalendarGoalSeconds * 1e3,
                Verdict(calendar.seconds < kCalendarGoalSeconds));
    std::printf("  peak memory, the calendar          %7.1f MB   (< %.0f MB) %s\n",
                calendar.peakKb / 1024.0, kCalendarMemoryGoalKb / 1024,
                Verdict(calendar.peakKb < kCalendarMemoryGoalKb));
    std::printf("  every entry in its text layer      %s\n",
                Verdict(calendarText.failure.empty() && calendarText.missingWords == 0));
  }
  if (!cases.empty() || terminalRan) {
    std::printf("  peak memory, every case%s %7.1f MB   (< %.0f MB) %s\n",
                terminalRan ? " and the program:" : ":", peakKb / 1024.0, kMemoryGoalKb / 1024,
                Verdict(peakKb < kMemoryGoalKb));
  }
  if (terminalRan) {
    std::printf("  sent to the terminal for the list %7.1f KB   (< %.0f KB) %s\n",
                terminal.listBytes / 1024.0, kTerminalGoalBytes / 1024,
                Verdict(terminal.listBytes < kTerminalGoalBytes));
    const double idle =
        std::max({terminal.menuCpuPercent, terminal.promptCpuPercent, terminal.typingCpuPercent});
    std::printf("  CPU while a key is awaited       %7.2f %%    (< %.0f %%) %s\n", idle,
                kIdleGoalPercent, Verdict(idle < kIdleGoalPercent));
    const double wakeups =
        std::max({terminal.menuWakeups, terminal.promptWakeups, terminal.typingWakeups});
    std::printf("  wake-ups while a key is awaited  %7.1f /s   (< %.0f /s) %s\n", wakeups,
                kWakeupGoal, Verdict(wakeups < kWakeupGoal));
  }

  if (!options.keep)
    fs::remove_all(work);
  else
    std::printf("\nFiles kept in %s\n", work.c_str());
  return allRan &&
                 (options.binary.empty() || options.exportsOnly || options.listsOnly || terminalRan)
             ? 0
             : 1;
}

}  // namespace

}  // namespace qm::bench

int main(int argc, char** argv) { return qm::bench::Main(argc, argv); }
