// build/quillmark driven by keys into the faults a real machine has: a full disk, directories it
// may not read or write, a printer that runs out of paper or goes away, ending signals, a
// terminal made too small, and databases that are empty, short or garbage. Each run checks the
// screen, the exit status and that the terminal is given back; FaultRun checks at the end of
// each run that the database's files are exactly as they were; the steps that the cases play
// and the helpers they share are in fault_steps.h.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "paf/packed_dates.h"
#include "tests/faults/fault_run.h"
#include "tests/faults/fault_steps.h"
#include "tests/support/menu_bar.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
// FaultRun and the shared steps (fault_steps.h): the prompts, Play, the databases, ...
using namespace testing;

// The database on drive A:, all birthdays to the printer.
const std::vector<Step> kPrinterReport = {
    {kLocationMenu, "1"}, {kOutputMenu, "2"}, {kListMenu, "1"}};

// The small database's birthdays printed on the CUPS queue of the print server at socket.
bool PrintOnQueue(FaultRun& run, const std::string& queue, const std::string& socket) {
  run.WriteDatabase(SmallDatabase());
  Launch launch;
  launch.printer = queue;
  launch.environment = {"CUPS_SERVER=" + socket};
  run.Start(launch);
  return Play(run, kPrinterReport);
}

// Runs that a failure ends: its message, then a key, exit status 1, the terminal given back
// with the message said again, the database's files unchanged, and no file made in the tree but
// those the case names.
struct FailureCase {
  const char* name;
  std::function<void(FaultRun&, Launch&)> arrange;
  std::vector<Step> steps;
  std::string_view message;
  std::function<void(FaultRun&)> check;
  std::set<std::string> creates = {};  // relative to the tree's root
};

// Replaces a file of the database with something else, and notes the database so.
void Replace(FaultRun& run, const char* name, const std::function<void(const fs::path&)>& make) {
  fs::remove(run.database() / name);
  make(run.database() / name);
  run.NoteDatabase();
}

TEST(FaultTest, FailuresEndTheRunWithTheirMessage) {
  const std::vector<FailureCase> cases = {
      {"a report file on a full disk",
       [](FaultRun&, Launch&) {},
       {{kLocationMenu, "1"},
        {kOutputMenu, "3"},
        {kFilePrompt, "/dev/full\r"},
        {kOverwrite, "y"},
        {kListMenu, "1"}},
       "Disk full",
       [](FaultRun&) {}},
      // As under `ulimit -f 16`: past the limit the write fails (EFBIG) rather than SIGXFSZ
      // ending the program.
      {"a report file past the file size limit",
       [](FaultRun&, Launch& launch) { launch.fileSizeLimit = 4096; },
       FileReport("B:REPORT.TXT"),
       "Disk full",
       [](FaultRun& run) {
         // What was written stays: the report up to the full disk.
         const std::string report = testing::ReadTestFile(run.output() / "REPORT.TXT");
         EXPECT_EQ(report.size(), 4096u);
         EXPECT_TRUE(report.starts_with(kBirthdayHeading));
       },
       {"OUT/REPORT.TXT"}},
      {"an output directory without write permission",
       [](FaultRun& run, Launch& launch) {
         launch.unprivileged = true;
         run.SetMode(run.output(), fs::perms(0555));
       },
       {{kLocationMenu, "1"}, {kOutputMenu, "3"}, {kFilePrompt, "B:REPORT.TXT\r"}},
       "Permission denied",
       [](FaultRun& run) { EXPECT_FALSE(fs::exists(run.output() / "REPORT.TXT")); }},
      {"a database directory that cannot be read",
       [](FaultRun& run, Launch& launch) {
         launch.unprivileged = true;
         run.SetMode(run.database(), fs::perms::none);
       },
       {{kLocationMenu, "1"}},
       "Permission denied",
       [](FaultRun&) {}},
      {"a database directory that may be written but not read, its files in lower case",
       [](FaultRun& run, Launch& launch) {
         launch.unprivileged = true;
         for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
           std::string lower = name;
           for (char& c : lower) c = static_cast<char>(std::tolower(c));
           fs::rename(run.database() / name, run.database() / lower);
         }
         run.NoteDatabase();
         run.SetMode(run.database(), fs::perms(0333));
       },
       {{kLocationMenu, "1"}},
       "Permission denied",
       [](FaultRun&) {}},
      {"a name file that cannot be read, found when the report is written",
       [](FaultRun& run, Launch& launch) {
         launch.unprivileged = true;
         run.SetMode(run.database() / "NAME2.DAT", fs::perms::none);
       },
       FileReport("B:REPORT.TXT"),
       "Permission denied",
       [](FaultRun& run) {
         EXPECT_EQ(testing::ReadTestFile(run.output() / "REPORT.TXT"), kBirthdayHeading);
       },
       {"OUT/REPORT.TXT"}},
      // A full character device: how the Linux printer drivers report a paper-out.
      {"a printer device out of paper",
       [](FaultRun&, Launch& launch) { launch.printer = "/dev/full"; },
       {{kLocationMenu, "1"}, {kOutputMenu, "2"}, {kListMenu, "1"}},
       "Out of paper",
       [](FaultRun&) {}},
      // Files that would keep an open or a read waiting for another program, refused at once.
      {"a record file that is a FIFO",
       [](FaultRun& run, Launch&) {
         Replace(run, "INDIV2.DAT", [](const fs::path& path) { ::mkfifo(path.c_str(), 0666); });
       },
       {{kLocationMenu, "1"}},
       "Path/File access error",
       [](FaultRun&) {}},
      {"a record file that is a socket",
       [](FaultRun& run, Launch&) { Replace(run, "MARR2.DAT", MakeSocket); },
       {{kLocationMenu, "1"}},
       "Path/File access error",
       [](FaultRun&) {}},
      {"a report file that is a FIFO nobody reads",
       [](FaultRun& run, Launch&) { ::mkfifo((run.output() / "PIPE").c_str(), 0666); },
       {{kLocationMenu, "1"}, {kOutputMenu, "3"}, {kFilePrompt, "B:PIPE\r"}, {kOverwrite, "y"}},
       "Path/File access error",
       [](FaultRun&) {}},
      // A link to nothing is a missing file, and nothing is made where it points: as root that
      // could be anywhere.
      {"an individual file that is a dangling link",
       [](FaultRun& run, Launch&) {
         fs::create_directories(run.root() / "elsewhere");
         Replace(run, "INDIV2.DAT", [&](const fs::path& path) {
           fs::create_symlink(run.root() / "elsewhere" / "new", path);
         });
       },
       {{kLocationMenu, "1"}},
       "File not found",
       [](FaultRun& run) { EXPECT_FALSE(fs::exists(run.root() / "elsewhere" / "new")); }},
      // The database's own files as the report file, run as root, who may write them: by
      // another letter case, through a link, through a hard link, and the name file before the
      // program has read it.
      {"a report file that is the individual file in another case",
       [](FaultRun&, Launch&) {},
       {{kLocationMenu, "1"},
        {kOutputMenu, "3"},
        {kFilePrompt, "a:\\indiv2.dat\r"},
        {kOverwrite, "y"}},
       "Permission denied",
       [](FaultRun&) {}},
      {"a report file that links to the name file, not yet read",
       [](FaultRun& run, Launch&) {
         fs::create_symlink(run.database() / "NAME2.DAT", run.output() / "names.txt");
       },
       {{kLocationMenu, "1"},
        {kOutputMenu, "3"},
        {kFilePrompt, "B:NAMES.TXT\r"},
        {kOverwrite, "y"}},
       "Permission denied",
       [](FaultRun&) {}},
      {"a report file named as the database's missing marriage file",
       [](FaultRun& run, Launch&) { Replace(run, "MARR2.DAT", [](const fs::path&) {}); },
       {{kLocationMenu, "1"}, {kOutputMenu, "3"}, {kFilePrompt, "a:marr2.dat\r"}},
       "Permission denied",
       [](FaultRun& run) { EXPECT_FALSE(fs::exists(run.database() / "marr2.dat")); }},
      {"a report file that is a hard link to the marriage file",
       [](FaultRun& run, Launch&) {
         fs::create_hard_link(run.database() / "MARR2.DAT", run.output() / "COPY.DAT");
       },
       {{kLocationMenu, "1"}, {kOutputMenu, "3"}, {kFilePrompt, "B:COPY.DAT\r"}, {kOverwrite, "y"}},
       "Permission denied",
       [](FaultRun&) {}},
      // The database's files as the printer, a file appended to or a PDF replaced: through a
      // link with a PDF's name, by their own name, through a hard link, and a name in the
      // database's directory that the program would find as the individual file.
      {"a printer PDF that links to the individual file",
       [](FaultRun& run, Launch& launch) {
         fs::create_symlink(run.database() / "INDIV2.DAT", run.output() / "list.pdf");
         launch.printer = (run.output() / "list.pdf").string();
       },
       kPrinterReport, "Permission denied", [](FaultRun&) {}},
      {"a printer that is the individual file",
       [](FaultRun& run, Launch& launch) {
         launch.printer = (run.database() / "INDIV2.DAT").string();
       },
       kPrinterReport, "Permission denied", [](FaultRun&) {}},
      {"a printer PDF that is a hard link to the marriage file",
       [](FaultRun& run, Launch& launch) {
         fs::create_hard_link(run.database() / "MARR2.DAT", run.output() / "copy.pdf");
         launch.printer = (run.output() / "copy.pdf").string();
       },
       kPrinterReport, "Permission denied", [](FaultRun&) {}},
      {"a printer file named as the individual file in the database's directory",
       [](FaultRun& run, Launch& launch) {
         launch.printer = (run.database() / "indiv2.dat").string();
       },
       kPrinterReport, "Permission denied", [](FaultRun&) {}},
  };
  for (const FailureCase& each : cases) {
    SCOPED_TRACE(each.name);
    FaultRun run;
    run.WriteDatabase(SmallDatabase());
    Launch launch;
    each.arrange(run, launch);
    if (const std::string why = run.WhyNobodyCannotRun(); launch.unprivileged && !why.empty()) {
      std::cout << "[  SKIPPED ] " << each.name << ": " << why << "\n";
      continue;
    }
    run.Start(launch);
    const std::set<std::string> before = run.Tree();
    if (!Play(run, each.steps)) continue;
    run.ExpectFailure(each.message);
    each.check(run);
    for (const std::string& path : run.Tree()) {
      EXPECT_TRUE(before.contains(path) || each.creates.contains(path)) << path << " was made";
    }
  }
}

// Once the terminal is given back, standard error says what failed beside the message: the
// path as the program had it (the directory that is missing, for "Path not found"), or the
// printer and why.
TEST(FaultTest, TheErrorStreamNamesWhatFailed) {
  constexpr Prompt kLocationPrompt{18, "Location of PAF database: "};
  const struct {
    const char* name;
    std::string printer;
    std::vector<Step> steps;
    const char* message;
    const char* detail;
  } cases[] = {
      {"a typed database directory that is not there",
       "",
       {{kLocationMenu, "4"}, {kLocationPrompt, "C:\\FAMILY\\PAF\r"}},
       "Path not found",
       "Path not found: C:\\FAMILY\\PAF"},
      {"a directory without a database",
       "",
       {{kLocationMenu, "2"}},
       "File not found",
       "File not found: B:INDIV2.DAT"},
      {"a report file in a directory that is not there",
       "",
       {{kLocationMenu, "1"}, {kOutputMenu, "3"}, {kFilePrompt, "B:\\NO\\REPORT.TXT\r"}},
       "Path not found",
       "Path not found: B:\\NO"},
      {"a printer device out of paper", "/dev/full", kPrinterReport, "Out of paper",
       "cannot print to /dev/full: Out of paper"},
      {"a printer queue without a print server", "kitchen", kPrinterReport, "Device unavailable",
       "cannot print to kitchen: the print server is not running"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    FaultRun run;
    run.WriteDatabase(SmallDatabase());
    Launch launch;
    launch.printer = each.printer;
    launch.environment = {"CUPS_SERVER=" + (run.root() / "no-cupsd.sock").string()};
    run.Start(launch);
    if (!Play(run, each.steps)) continue;
    run.ExpectFailure(each.message, each.detail);
  }
}

TEST(FaultTest, PrinterRunsOutOfPaperWhilePrinting) {
  using testing::PrivateCupsd;
  const std::string program = PrivateCupsd::FindCupsd();
  if (program.empty()) {
    const char* required = std::getenv("QUILLMARK_REQUIRE_CUPSD");
    if (required != nullptr && *required != 0) FAIL() << "cupsd not found";
    GTEST_SKIP() << "cupsd not found";
  }
  PrivateCupsd cupsd({{"paper"}}, "paper");
  const std::string started = cupsd.Start(program);
  ASSERT_EQ(started, "");
  // The printer takes the job, prints until the paper runs out, and waits for more.
  cupsd.SetFault("paper", PrivateCupsd::Fault::MediaEmpty);

  FaultRun run;
  ASSERT_TRUE(PrintOnQueue(run, "paper", cupsd.socketPath()));
  run.ExpectFailure("Out of paper");
  // No half-printed job is left waiting for paper.
  EXPECT_EQ(cupsd.ActiveJobs("paper"), 0);
  EXPECT_EQ(cupsd.Output("paper"), "");
}

// A printer on a pipe that stops reading after the first few kilobytes of a long report, as
// a printer that is switched off does: the write fails part-way.
TEST(FaultTest, PrinterThatGoesAwayMidReport) {
  FaultRun run;
  const fs::path pipe = run.root() / "lp0";
  PrinterPipe printer(pipe);
  ASSERT_GE(printer.fd(), 0);
  run.WriteDatabase(LargeDatabase());
  Launch launch;
  launch.printer = pipe.string();
  run.Start(launch);
  ASSERT_TRUE(Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "2"}, {kListMenu, "1"}}));

  std::string received;
  ASSERT_TRUE(run.terminal.WaitFor(
      [&] {
        char buffer[4096];
        const ssize_t length = ::read(printer.fd(), buffer, sizeof buffer);
        if (length > 0) received.append(buffer, static_cast<size_t>(length));
        return received.size() >= 8192;
      },
      kScreenWait));
  printer.Close();
  run.ExpectFailure("Device I/O error");
  EXPECT_TRUE(received.starts_with("\r\n\r\n" + std::string(33, ' ') + "Birthday List\r\n"));
}

// An ending signal in a menu, while a report is written, while the printer takes no more data
// and while nothing reads the printer's FIFO: each time the first signal ends the run, the
// terminal comes back and the exit status tells the signal; a report file keeps what was
// written. Ctrl+C, SIGTERM and SIGHUP end the run in order; any other signal that ends a
// program gives the terminal back and then ends it as that signal.
TEST(FaultTest, EndingSignals) {
  enum class Place { ListMenu, FileReport, StalledPrinter, PrinterWithoutReader };
  struct Case {
    int signal;
    Place place;
    const char* where;
  };
  const Case cases[] = {
      {SIGTERM, Place::ListMenu, "in the list menu, a report file open"},
      {SIGHUP, Place::ListMenu, "in the list menu, a report file open"},
      {SIGTERM, Place::FileReport, "while a report is written to a file"},
      {SIGHUP, Place::FileReport, "while a report is written to a file"},
      {SIGTERM, Place::StalledPrinter, "while the printer takes no data"},
      {SIGHUP, Place::StalledPrinter, "while the printer takes no data"},
      {SIGINT, Place::PrinterWithoutReader, "while nothing reads the printer"},
      {SIGTERM, Place::PrinterWithoutReader, "while nothing reads the printer"},
      {SIGINT, Place::FileReport, "while a report is written to a file"},
      {SIGQUIT, Place::ListMenu, "in the list menu, a report file open"},
      {SIGUSR1, Place::ListMenu, "in the list menu, a report file open"},
      {SIGUSR2, Place::ListMenu, "in the list menu, a report file open"},
      {SIGALRM, Place::ListMenu, "in the list menu, a report file open"},
      {SIGPIPE, Place::ListMenu, "in the list menu, a report file open"},
      {SIGVTALRM, Place::ListMenu, "in the list menu, a report file open"},
      {SIGPROF, Place::ListMenu, "in the list menu, a report file open"},
      {SIGRTMIN + 2, Place::ListMenu, "in the list menu, a report file open"},
      {SIGUSR1, Place::FileReport, "while a report is written to a file"},
      {SIGXCPU, Place::StalledPrinter, "while the printer takes no data"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(::strsignal(each.signal)) + " " + each.where);
    FaultRun run;
    const SampleDatabase& database =
        each.place == Place::ListMenu ? SmallDatabase() : LargeDatabase();
    run.WriteDatabase(database);
    const fs::path report = run.output() / "REPORT.TXT";
    // A printer on a pipe that nobody reads: it takes what fits and then no more.
    const fs::path pipe = run.root() / "lp0";
    std::optional<PrinterPipe> printer;
    Launch launch;
    if (each.place == Place::StalledPrinter) {
      printer.emplace(pipe);
      ASSERT_GE(printer->fd(), 0);
      launch.printer = pipe.string();
    } else if (each.place == Place::PrinterWithoutReader) {
      ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
      launch.printer = pipe.string();
    }
    run.Start(launch);
    switch (each.place) {
      case Place::ListMenu:
        if (!Play(run, {{kLocationMenu, "1"},
                        {kOutputMenu, "3"},
                        {kFilePrompt, "B:REPORT.TXT\r"},
                        {kListMenu, ""}})) {
          continue;
        }
        break;
      case Place::FileReport:
        if (!Play(run, FileReport("B:REPORT.TXT"))) continue;
        // Past the heading: the lines are being written.
        EXPECT_TRUE(run.terminal.WaitFor(
            [&] {
              std::error_code error;
              const auto size = fs::file_size(report, error);
              return !error && size > kBirthdayHeading.size();
            },
            kScreenWait));
        break;
      case Place::StalledPrinter:
        if (!Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "2"}, {kListMenu, "1"}})) continue;
        EXPECT_TRUE(run.terminal.WaitFor(
            [&] {
              // Full: no room left for another line, which a pipe takes whole.
              int waiting = 0;
              return ::ioctl(printer->fd(), FIONREAD, &waiting) == 0 &&
                     waiting + 4096 >= ::fcntl(printer->fd(), F_GETPIPE_SZ);
            },
            kScreenWait));
        run.terminal.Settle(std::chrono::milliseconds(50));  // the next write waits
        break;
      case Place::PrinterWithoutReader:
        if (!Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "2"}, {kListMenu, "1"}})) continue;
        run.terminal.Settle(std::chrono::milliseconds(300));  // the printer's open waits
        break;
    }
    if (each.signal == SIGINT) {
      run.terminal.Send("\x03");  // Ctrl+C, through the terminal
    } else {
      run.terminal.Signal(each.signal);
    }
    run.ExpectExit(128 + each.signal);
    const std::string written = testing::ReadTestFile(report);
    if (each.place == Place::ListMenu) {
      EXPECT_TRUE(fs::exists(report));
      EXPECT_EQ(written, "");
    } else if (each.place == Place::FileReport) {
      EXPECT_TRUE(written.starts_with(kBirthdayHeading));
      EXPECT_LT(Lines(written), BirthdayReportLines(database)) << "the report was finished";
    }
  }
}

// A PDF printer file and an ending signal: before any report is finished no file is made (nor
// any beside it); after one, the earlier file is replaced by it.
TEST(FaultTest, AnEndingSignalLeavesAPdfPrinterFileWholeOrAsItWas) {
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "a report finished" : "during the first report");
    FaultRun run;
    run.WriteDatabase(finished ? SmallDatabase() : LargeDatabase());
    const fs::path pdf = run.output() / "list.pdf";
    if (finished) testing::WriteTestFile(pdf, "an older file");
    Launch launch;
    launch.printer = pdf.string();
    run.Start(launch);
    if (finished) {
      if (!Play(run, {{kLocationMenu, "1"},
                      {kOutputMenu, "2"},
                      {kListMenu, "1"},
                      {kListDone, "\r"},
                      {kOutputMenu, ""}})) {
        continue;
      }
    } else {
      if (!Play(run, kPrinterReport)) continue;
      run.terminal.Settle(std::chrono::milliseconds(200));
    }
    run.terminal.Signal(SIGTERM);
    run.ExpectExit(128 + SIGTERM);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(run.output())) {
      names.insert(entry.path().filename().string());
    }
    if (finished) {
      EXPECT_EQ(names, std::set<std::string>{"list.pdf"});
      const std::string written = testing::ReadTestFile(pdf);
      EXPECT_TRUE(written.starts_with("%PDF-")) << written.substr(0, 20);
    } else {
      EXPECT_EQ(names, std::set<std::string>{});
    }
  }
}

// An ending signal while a report goes to the PDF printer file, at moments from its start to its
// end, where it is drawn, joined to the reports before and written and nothing polls for the
// signal: the run ends with the signal's status, and the file is whole, holding the report
// before or that one and this one, and nothing is left beside it.
TEST(FaultTest, AnEndingSignalWhileAReportGoesToThePdfLeavesItWhole) {
  for (const int delay : {0, 250, 500}) {
    SCOPED_TRACE("the signal " + std::to_string(delay) + " ms into the report");
    FaultRun run;
    run.WriteDatabase(LargeDatabase());
    const fs::path pdf = run.output() / "list.pdf";
    Launch launch;
    launch.printer = pdf.string();
    run.Start(launch);
    if (!Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "2"}, {kListMenu, "4"}, {kListDone, ""}})) {
      continue;
    }
    const int before = testing::PdfPageCount(pdf);
    ASSERT_GT(before, 0);
    if (!Play(run, {{kListDone, "\r"}, {kOutputMenu, "2"}, {kListMenu, "1"}})) continue;
    run.terminal.Settle(std::chrono::milliseconds(delay));
    run.terminal.Signal(SIGTERM);
    run.ExpectExit(128 + SIGTERM);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(run.output())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"list.pdf"});
    const std::string written = testing::ReadTestFile(pdf);
    EXPECT_TRUE(written.starts_with("%PDF-")) << written.substr(0, 20);
    EXPECT_TRUE(written.ends_with("%%EOF\n")) << "the document is not whole";
    // A printed page holds 54 entries.
    const int birthdayPages = (BirthdayReportLines(LargeDatabase()) - 1 + 53) / 54;
    const int after = testing::PdfPageCount(pdf);
    EXPECT_TRUE(after == before || after == before + birthdayPages)
        << after << " pages, " << before << " before";
  }
}

// The terminal closed (its window shut, the connection lost) while the printer keeps the program
// waiting: the hang-up ends the wait and the run at once, with SIGHUP's status, rather than the
// printer's timeout; whether SIGHUP comes or only the terminal's end.
TEST(FaultTest, AHangUpEndsAPrinterWaitAtOnce) {
  for (const auto& [reader, underShell] : {std::pair{false, false}, std::pair{true, false},
                                           std::pair{false, true}, std::pair{true, true}}) {
    SCOPED_TRACE(
        std::string(reader ? "a printer that takes no data" : "nothing reads the printer") +
        (underShell ? ", no SIGHUP" : ", SIGHUP"));
    FaultRun run;
    run.WriteDatabase(LargeDatabase());
    const fs::path pipe = run.root() / "lp0";
    std::optional<PrinterPipe> printer;
    if (reader) {
      printer.emplace(pipe);
      ASSERT_GE(printer->fd(), 0);
    } else {
      ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    }
    Launch launch;
    launch.printer = pipe.string();
    launch.underShell = underShell;
    run.Start(launch);
    if (!Play(run, kPrinterReport)) continue;
    run.terminal.Settle(std::chrono::milliseconds(300));  // the printer's open or write waits
    run.terminal.HangUp();
    // On a loaded machine the list may still be gathering when the terminal goes: the wait then
    // ends as soon as it starts. Five seconds tells that apart from the printer's 30 s timeout.
    EXPECT_EQ(run.terminal.WaitForExit(std::chrono::seconds(5)), std::optional<int>(128 + SIGHUP));
  }
}

// A print server that takes the connection and never answers (a stopped scheduler, a remote
// one gone silent): Ctrl+C and a hang-up each end the run within about a second, not
// when libcups gives up minutes later.
TEST(FaultTest, ASilentPrintServerGivesWayToEndingSignals) {
  testing::SilentPrintServer server;
  const struct {
    const char* name;
    std::function<void(FaultRun&)> end;
    int status;
  } cases[] = {
      {"Ctrl+C", [](FaultRun& run) { run.terminal.Send("\x03"); }, 128 + SIGINT},
      {"hang-up", [](FaultRun& run) { run.terminal.HangUp(); }, 128 + SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultRun run;
    ASSERT_TRUE(PrintOnQueue(run, "office", server.socketPath()));
    run.terminal.Settle(std::chrono::milliseconds(300));  // the first request waits
    c.end(run);
    EXPECT_EQ(run.terminal.WaitForExit(std::chrono::seconds(3)), std::optional<int>(c.status));
  }
}

// Terminals the program cannot draw on: one line on standard error and exit status 2, before
// the terminal is touched.
TEST(FaultTest, TerminalsItCannotWorkOn) {
  struct Case {
    const char* name;
    std::function<void(FaultRun&, Launch&)> arrange;
    std::string message;
  };
  const Case cases[] = {
      {"standard output into a file",
       [](FaultRun& run, Launch& launch) {
         launch.standardOutput = (run.output() / "out.txt").string();
       },
       "quillmark: standard output is not a terminal"},
      {"a dumb terminal", [](FaultRun&, Launch& launch) { launch.term = "dumb"; },
       "quillmark: terminal type \"dumb\" cannot move the cursor"},
      {"a terminal type whose description lacks cursor addressing",
       [](FaultRun& run, Launch& launch) {
         const fs::path source = run.root() / "glass.ti";
         testing::WriteTestFile(source,
                                "glass|a terminal that cannot move the cursor,\n"
                                "\tam, cols#80, lines#25, bel=^G, cr=\\r, nel=\\r\\n,\n");
         const std::string compile =
             "tic -x -o '" + (run.root() / "terminfo").string() + "' '" + source.string() + "'";
         ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
         launch.term = "glass";
         launch.environment = {"TERMINFO=" + (run.root() / "terminfo").string()};
       },
       "quillmark: terminal type \"glass\" cannot move the cursor"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    FaultRun run;
    run.WriteDatabase(SmallDatabase());
    Launch launch;
    each.arrange(run, launch);
    const std::set<std::string> before = run.Tree();
    run.Start(launch);
    EXPECT_EQ(run.terminal.WaitForExit(kScreenWait), 2);
    run.terminal.Settle(std::chrono::milliseconds(50));
    EXPECT_EQ(run.terminal.RowText(1).substr(0, each.message.size()), each.message);
    EXPECT_EQ(run.terminal.RowText(2).find_first_not_of(' '), std::string::npos);
    EXPECT_FALSE(run.terminal.SawAltScreen());
    EXPECT_TRUE(run.terminal.Modes().c_lflag & ECHO);
    for (const std::string& path : run.Tree()) {
      EXPECT_TRUE(before.contains(path) || path == "OUT/out.txt") << path << " was made";
    }
    EXPECT_EQ(testing::ReadTestFile(run.output() / "out.txt"), "");  // nothing drawn into it
  }
}

// A screen report waiting for its next page while the terminal shrinks below 80 x 25: a notice
// while it is too small, the same page when it is big enough again, then the rest of the report.
TEST(FaultTest, TerminalTooSmallDuringAScreenReport) {
  FaultRun run;
  std::string description;
  for (int rin = 1; rin <= 30; ++rin) {
    description += "individual " + std::to_string(rin) + ": Ann /Baker/; born " +
                   std::to_string(rin) + " Mar " + std::to_string(1900 + rin) + "\n";
  }
  run.WriteDatabase(description);
  run.Start();
  ASSERT_TRUE(Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "1"}, {kListMenu, "1"}}));
  ASSERT_TRUE(run.terminal.WaitForText(kNextPage.row, kNextPage.text, kScreenWait));
  run.terminal.Settle(std::chrono::milliseconds(50));
  const std::vector<std::string> firstPage = run.Screen();

  struct Size {
    int rows;
    int columns;
  };
  // The notice in as many lines as it takes, as much of it as the rows hold.
  const struct {
    Size size;
    std::vector<std::string> lines;
  } notices[] = {
      {{24, 80}, {"Please make the terminal at least 80 x 25 (it is 80 x 24)."}},
      {{25, 79}, {"Please make the terminal at least 80 x 25 (it is 79 x 25)."}},
      {{20, 60}, {"Please make the terminal at least 80 x 25 (it is 60 x 20)."}},
      {{12, 30}, {"Please make the terminal at", "least 80 x 25 (it is 30 x 12)."}},
      {{5, 10}, {"Please", "make the", "terminal", "at least", "80 x 25"}},
  };
  for (const auto& notice : notices) {
    SCOPED_TRACE(std::to_string(notice.size.columns) + " x " + std::to_string(notice.size.rows));
    run.terminal.Resize(notice.size.rows, notice.size.columns);
    EXPECT_TRUE(run.terminal.WaitFor(
        [&] {
          for (size_t row = 0; row < notice.lines.size(); ++row) {
            std::string shown = run.terminal.RowText(static_cast<int>(row) + 1);
            shown.erase(shown.find_last_not_of(' ') + 1);
            if (shown != notice.lines[row]) return false;
          }
          return true;
        },
        kScreenWait))
        << run.terminal.RowText(1);
  }
  run.terminal.Resize(25, 80);
  EXPECT_TRUE(run.terminal.WaitFor([&] { return run.Screen() == firstPage; }, kScreenWait));

  run.terminal.Send(" ");
  ASSERT_TRUE(run.terminal.WaitForText(kListDone.row, kListDone.text, kScreenWait));
  std::vector<std::string> expected(25, std::string(80, ' '));
  expected[0].replace(0, 31, kBirthdayHeading.substr(0, 31));
  for (int rin = 22; rin <= 30; ++rin) {
    char line[81];
    std::snprintf(line, sizeof line, " %2d Mar %d%*s%5d Ann BAKER", rin, 1900 + rin, 7, "", rin);
    expected[static_cast<size_t>(rin - 21)].replace(0, std::strlen(line), line);
  }
  const std::vector<std::string> secondPage = run.Screen();
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(secondPage[static_cast<size_t>(row - 1)], expected[static_cast<size_t>(row - 1)])
        << "row " << row;
  }
  run.terminal.Send("x");
  ASSERT_TRUE(Play(run, {{kOutputMenu, "1"}, {kListMenu, "0"}}));
  run.ExpectExit(0);
}

// Headers that promise the most records a list takes, over files that hold nothing else: every
// record reads as zeros, so every list is empty.
TEST(FaultTest, HeadersPromiseRecordsTheFilesDoNotHold) {
  FaultRun run;
  auto header = [](size_t length) {
    std::string record(length, ' ');
    record.replace(1, 10, "     16383");
    return record;
  };
  run.WriteDatabaseFiles({header(92), header(28), ""});
  run.Start();
  ASSERT_TRUE(run.At(kLocationMenu.row, kLocationMenu.text, "1"));
  for (int list = 1; list <= 4; ++list) {
    SCOPED_TRACE("list " + std::to_string(list));
    const std::string name = "B:LIST" + std::to_string(list) + ".TXT";
    ASSERT_TRUE(Play(run, {{kOutputMenu, "3"},
                           {kFilePrompt, name + "\r"},
                           {kListMenu, std::to_string(list)},
                           {kListDone, "x"}}));
    EXPECT_EQ(testing::ReadTestFile(run.output() / name.substr(2)), Heading(list));
  }
  ASSERT_TRUE(Play(run, {{kOutputMenu, "1"}, {kListMenu, "0"}}));
  run.ExpectExit(0);
}

// Type-ahead: the program takes keys from the terminal only as fast as its 15-key keyboard queue
// has room, so a paste waits in the terminal, whole and in order, and memory stays bounded; what
// is still unread when the run ends is discarded, so none of it reaches the shell.
TEST(FaultTest, APasteOfManyLinesDrivesTheMenusAndNoneOfItReachesTheShell) {
  FaultRun run;
  run.WriteDatabase(
      "individual 1: Ann /Baker/; born 3 Mar 1901\n"
      "individual 2: Tom /Baker/; born 4 Apr 1902\n");
  run.Start();
  ASSERT_TRUE(Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "1"}, {kListMenu, ""}}));
  // A megabyte of lines: each Enter chooses a menu item or ends a page; the letters only answer
  // the pages.
  std::string line(1023, 'x');
  for (size_t i = 0; i < line.size(); i += 7) line[i] = ' ';
  line += '\r';
  std::string paste;
  while (paste.size() < (1u << 20)) paste += line;
  EXPECT_EQ(run.terminal.Paste(paste, std::chrono::minutes(2)), paste.size());
  WaitUntilQuiet(run);  // the program waits in a menu again, the paste taken

  // More typed while the program cannot read it, then the end of the run: the type-ahead is
  // still waiting in the terminal as the program ends.
  run.terminal.Signal(SIGSTOP);
  ASSERT_TRUE(run.terminal.WaitForStop());
  TypeWhileStopped(run, LinesForTheShell());
  run.terminal.Signal(SIGTERM);
  run.terminal.Signal(SIGCONT);
  run.ExpectExit(128 + SIGTERM);
  EXPECT_EQ(run.terminal.UnreadInput(), "");
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers' own memory would hide the program's.
  EXPECT_LT(run.terminal.PeakKb(), 32 * 1024) << "KB at the most";
#endif
}

// The program ends of its own accord with type-ahead waiting: "0.  Return to System" typed
// before lines for the shell.
TEST(FaultTest, TypeAheadAfterTheLastKeyIsDiscarded) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  run.Start();
  ASSERT_TRUE(Play(run, {{kLocationMenu, "1"}, {kOutputMenu, "1"}, {kListMenu, ""}}));
  run.terminal.Settle(std::chrono::milliseconds(50));
  run.terminal.Signal(SIGSTOP);
  ASSERT_TRUE(run.terminal.WaitForStop());
  TypeWhileStopped(run, "0" + LinesForTheShell());
  run.terminal.Signal(SIGCONT);
  run.ExpectExit(0);
  EXPECT_EQ(run.terminal.UnreadInput(), "");
}

// A path pasted at the file name prompt, longer than the keyboard queue many times over, arrives
// whole: the report is written where it names.
TEST(FaultTest, APastedLongPathArrivesWhole) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  std::string path = "B:";
  fs::path directory = run.output();
  for (int level = 1; level <= 21; ++level) {
    char name[9];
    std::snprintf(name, sizeof name, "LEVEL%03d", level);
    path += std::string("\\") + name;
    directory /= name;
  }
  path += "\\REPORT.TXT";
  ASSERT_EQ(path.size(), 202u);
  fs::create_directories(directory);
  run.Start();
  ASSERT_TRUE(Play(run, {{kLocationMenu, "1"},
                         {kOutputMenu, "3"},
                         {kFilePrompt, path + "\r"},
                         {kListMenu, "1"},
                         {kListDone, "x"},
                         {kOutputMenu, "1"},
                         {kListMenu, "0"}}));
  run.ExpectExit(0);
  const std::string report = testing::ReadTestFile(directory / "REPORT.TXT");
  EXPECT_EQ(Lines(report), BirthdayReportLines(SmallDatabase()));
}

// While the terminal is smaller than 80 x 25 the menu is not shown, so a key typed then does
// nothing ("3" would choose "3.  File" unseen); Ctrl+C still ends the run.
TEST(FaultTest, KeysWhileTheTerminalIsTooSmallDoNothing) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  run.Start();
  ASSERT_TRUE(Play(run, {{kLocationMenu, "1"}, {kOutputMenu, ""}}));
  run.terminal.Settle(std::chrono::milliseconds(50));
  const std::vector<std::string> menu = run.Screen();
  run.terminal.Resize(20, 70);
  ASSERT_TRUE(
      run.terminal.WaitForText(1, "Please make the terminal at least 80 x 25", kScreenWait));
  run.terminal.Send("3");
  run.terminal.Send("\x1b[<0;30;14M");  // a click on "3.  File"
  run.terminal.Send("\x1b[<0;30;14m");
  run.terminal.Settle(std::chrono::milliseconds(300));
  run.terminal.Resize(25, 80);
  EXPECT_TRUE(run.terminal.WaitFor([&] { return run.Screen() == menu; }, kScreenWait));
  // Once all of it is read, the menu is still up: its bar moves at Down.
  EXPECT_TRUE(testing::BarMovesDown(run.terminal, kOutputMenu.row, kOutputMenu.text));
  // The menu still takes keys, and the run still ends with Ctrl+C while the terminal is small.
  ASSERT_TRUE(Play(run, {{kOutputMenu, "1"}, {kListMenu, ""}}));
  run.terminal.Resize(20, 70);
  ASSERT_TRUE(
      run.terminal.WaitForText(1, "Please make the terminal at least 80 x 25", kScreenWait));
  run.terminal.Send("\x03");
  run.ExpectExit(128 + SIGINT);
}

// Random bytes in all three files, whole or behind a header that gives a record count: any
// message may end the run, but it ends in order, with exit status 0 or 1. One test a database,
// so that they run side by side.
struct Garbage {
  const char* name;
  unsigned seed;
  size_t individualBytes, marriageBytes, nameBytes;
  const char* individualCount;  // nullptr: the header is garbage too
  const char* marriageCount;
};

// How ctest and a failure name a case: "CountTooLarge: seed 5, 500/300/100 bytes, counts 99999/3".
void PrintTo(const Garbage& each, std::ostream* out) {
  *out << each.name << ": seed " << each.seed << ", " << each.individualBytes << "/"
       << each.marriageBytes << "/" << each.nameBytes << " bytes, counts "
       << (each.individualCount != nullptr ? each.individualCount : "garbage") << "/"
       << (each.marriageCount != nullptr ? each.marriageCount : "garbage");
}

class GarbageTest : public ::testing::TestWithParam<Garbage> {};

TEST_P(GarbageTest, RunEndsInOrder) {
  const Garbage& each = GetParam();
  std::mt19937 random(each.seed);
  auto garbage = [&](size_t length, const char* count) {
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    if (count != nullptr && length >= 11) {
      std::string field(10, ' ');
      field.replace(10 - std::strlen(count), std::strlen(count), count);
      bytes.replace(1, 10, field);
    }
    return bytes;
  };
  FaultRun run;
  run.WriteDatabaseFiles({garbage(each.individualBytes, each.individualCount),
                          garbage(each.marriageBytes, each.marriageCount),
                          garbage(each.nameBytes, nullptr)});
  run.Start();
  const std::optional<int> status = AnswerEverything(run);
  ASSERT_TRUE(status.has_value()) << "the program never ended";
  EXPECT_TRUE(*status == 0 || *status == 1) << "exit status " << *status;
  run.ExpectTerminalBack();
}

INSTANTIATE_TEST_SUITE_P(
    FaultTest, GarbageTest,
    ::testing::Values(
        Garbage{"WholeFiles", 1, 3000, 1000, 2000, nullptr, nullptr},
        Garbage{"RecordsBehindTrueCounts", 2, 92 * 120, 28 * 80, 21 * 400, "120", "80"},
        Garbage{"CountsBeyondTheRecords", 3, 92 * 40, 28 * 40, 21 * 50, "16383", "16383"},
        Garbage{"NegativeCountNoNames", 4, 92 * 50, 28 * 50, 0, "50", "-5"},
        Garbage{"CountTooLarge", 5, 500, 300, 100, "99999", "3"}),
    [](const ::testing::TestParamInfo<Garbage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm
