// The printer sinks against a real CUPS scheduler of the test's own, and against host files and
// devices. Without cupsd on the machine the scheduler tests are skipped, unless
// QUILLMARK_REQUIRE_CUPSD is set (as CI does), when they fail instead.
#include "host/printer/printer_sinks.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/private_cupsd.h"
#include "platform/run_error.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::PrivateCupsd;

// A stream shaped like a printed report of some pages: heading blocks, entry lines ending CR LF,
// a form feed between pages, DC2 and form feed at the end; one line carries every byte value.
std::string SampleReport(int pages) {
  std::string report = "\r\n\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) report += "\f\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
    report += "  Date               RIN   Name\r\n";
    for (int line = 1; line <= 54; ++line) {
      // The numbers run 101 to 154 on page 1 and 201 to 254 on page 2, so a lost or repeated page
      // shows in the text.
      report += "12 Jan 1950            " + std::to_string(page * 100 + line) + " Ann SMITH\r\n";
    }
  }
  // The bytes include NUL, which push_back keeps, and a line feed, at which Send splits this line
  // into two writes.
  for (int byte = 0; byte < 256; ++byte) report.push_back(static_cast<char>(byte));
  report += "\r\n\x12\x0c\r\n";
  return report;
}

// Sends the report as the report writer does, one line per write.
void Send(PrinterSink& sink, const std::string& report) {
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    // The line feed stays with its line, and a tail without one goes out as the last piece: "a\nb"
    // is written as "a\n" and then "b", so the pieces always add up to the report.
    end = end == std::string::npos ? report.size() : end + 1;
    sink.Write(std::string_view(report).substr(start, end - start));
    start = end;
  }
}

std::string ReadAll(const fs::path& path) {
  // Binary mode keeps CR LF and control bytes as they are. A file that cannot be opened reads as
  // "".
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The message a whole report fails with; "" when it goes through.
std::string Outcome(PrinterSink& sink, const std::string& report) {
  try {
    Send(sink, report);
    // EndJob is inside the try because a sink may report a fault only when the job is closed,
    // after every write has gone through.
    sink.EndJob();
    return "";
  } catch (const RunError& error) {
    // A failed job is dropped before the message is returned, so callers can check right away that
    // nothing is left in the queue.
    sink.AbandonJob();
    return error.what();
  }
}

class CupsSinkTest : public ::testing::Test {
 protected:
  // Starts a scheduler with the queues; skips (or fails, when CI requires it) without cupsd.
  void StartCupsd(std::vector<PrivateCupsd::Queue> queues, std::string defaultQueue) {
    const std::string program = PrivateCupsd::FindCupsd();
    if (program.empty()) {
      const char* required = ::getenv("QUILLMARK_REQUIRE_CUPSD");
      // A variable that is set but empty counts as not set, and the test is skipped.
      if (required != nullptr && *required != 0) {
        FAIL() << "cupsd not found, and QUILLMARK_REQUIRE_CUPSD is set";
      }
      GTEST_SKIP() << "cupsd not found (Debian package cups-daemon, which "
                      "scripts/install-deps.sh installs): printer tests against CUPS skipped";
    }
    cupsd_ = std::make_unique<PrivateCupsd>(std::move(queues), std::move(defaultQueue));
    const std::string problem = cupsd_->Start(program);
    ASSERT_EQ(problem, "");
  }

  // Stays null when cupsd is not found. The fixture owns the scheduler, so each test has its own
  // queues and output.
  std::unique_ptr<PrivateCupsd> cupsd_;
};

TEST_F(CupsSinkTest, RawJobsArriveByteForByteAsTheFileSinkWritesThem) {
  StartCupsd({{"office"}, {"upstairs"}}, "office");
  // FAIL, GTEST_SKIP and ASSERT_EQ return only from StartCupsd, not from the test. Without this
  // check the test would go on and use a null cupsd_.
  if (HasFatalFailure() || IsSkipped()) return;

  const std::string first = SampleReport(1);
  const std::string second = SampleReport(3);
  const fs::path paper = cupsd_->directory() / "paper.txt";
  // The path holds a slash, which selects the file sink; its name does not end in ".pdf", so the
  // bytes are written unchanged.
  auto file = MakePrinterSink(paper.string());
  auto office = MakePrinterSink("");
  for (const std::string* report : {&first, &second}) {
    ASSERT_EQ(Outcome(*file, *report), "");
    ASSERT_EQ(Outcome(*office, *report), "") << cupsd_->LogTail();
  }

  EXPECT_EQ(ReadAll(paper), first + second);  // appended, report after report
  EXPECT_TRUE(cupsd_->Output("office") == first + second) << "the jobs were changed on the way";
  // The empty setting must reach the default queue alone, so the other queue is still empty here.
  EXPECT_EQ(cupsd_->Output("upstairs"), "");
  EXPECT_EQ(cupsd_->ActiveJobs("office"), 0);

  auto upstairs = MakePrinterSink("upstairs");
  ASSERT_EQ(Outcome(*upstairs, first), "") << cupsd_->LogTail();
  EXPECT_TRUE(cupsd_->Output("upstairs") == first);
}

TEST_F(CupsSinkTest, FaultsGiveTheirMessagesAndDropTheJob) {
  // "closed" refuses jobs while "paused" accepts them but is stopped; both must give the same
  // message. "nowhere", used in the table below, is left out on purpose to stand for an unknown
  // queue.
  StartCupsd({{"office"},
              {"paperless"},
              {"unplugged"},
              {"broken"},
              {"closed", /*accepting=*/false},
              {"paused", /*accepting=*/true, /*stopped=*/true}},
             "office");
  if (HasFatalFailure() || IsSkipped()) return;
  // The faults are set once the scheduler runs and before any job is sent.
  cupsd_->SetFault("paperless", PrivateCupsd::Fault::MediaEmpty);
  cupsd_->SetFault("unplugged", PrivateCupsd::Fault::Offline);
  cupsd_->SetFault("broken", PrivateCupsd::Fault::Fails);

  const struct {
    const char* queue;
    const char* message;
  } cases[] = {
      {"paperless", "Out of paper"},     {"unplugged", "Device timeout"},
      {"broken", "Device fault"},        {"closed", "Device unavailable"},
      {"paused", "Device unavailable"},  {"nowhere", "Device unavailable"},
  };
  const std::string report = SampleReport(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    auto sink = MakePrinterSink(c.queue);
    EXPECT_EQ(Outcome(*sink, report), c.message) << cupsd_->LogTail();
    EXPECT_EQ(cupsd_->Output(c.queue), "");
    // No such queue exists on the scheduler, so there are no jobs to count for it.
    if (std::string(c.queue) != "nowhere") {
      EXPECT_EQ(cupsd_->ActiveJobs(c.queue), 0);
    }
  }
}

TEST_F(CupsSinkTest, NoDefaultDestinationIsUnavailable) {
  // A queue exists but none is the default: the empty setting must fail rather than settle for
  // "office".
  StartCupsd({{"office"}}, "");
  if (HasFatalFailure() || IsSkipped()) return;
  auto sink = MakePrinterSink("");
  EXPECT_EQ(Outcome(*sink, SampleReport(1)), "Device unavailable");
}

TEST_F(CupsSinkTest, AnAbandonedJobIsCancelled) {
  StartCupsd({{"office"}}, "office");
  if (HasFatalFailure() || IsSkipped()) return;
  auto sink = MakePrinterSink("");
  // Without EndJob the job is still unfinished when it is abandoned.
  sink->Write(SampleReport(1));
  sink->AbandonJob();
  // The second call checks that abandoning is repeatable when no job is left.
  sink->AbandonJob();
  EXPECT_EQ(cupsd_->ActiveJobs("office"), 0);
  EXPECT_EQ(cupsd_->Output("office"), "");
}

TEST(CupsSinkWithoutSchedulerTest, NoSchedulerIsUnavailable) {
  const char* old = ::getenv("CUPS_SERVER");
  // The value is copied because setenv may invalidate the pointer that getenv returned. Later only
  // the null test of old is used, to tell an unset variable from an empty one.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("CUPS_SERVER", "/nonexistent/quillmark/cups.sock", 1);
  // Null makes libcups go back to its default server, so that the changed CUPS_SERVER counts even
  // if an earlier test had already set a server. The same call at the end undoes this.
  cupsSetServer(nullptr);
  auto sink = MakePrinterSink("");
  EXPECT_EQ(Outcome(*sink, SampleReport(1)), "Device unavailable");
  if (old != nullptr) {
    ::setenv("CUPS_SERVER", saved.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
}

class DeviceSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    directory_ = fs::temp_directory_path() / ("qm-printer-" + std::to_string(::getpid()));
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST_F(DeviceSinkTest, WriteErrorsGiveTheFileMessages) {
  fs::create_directories(directory_ / "a directory");
  const struct {
    // A string rather than a pointer, since the paths are built from temporaries that end with the
    // table's initializer.
    std::string path;
    const char* message;
  } cases[] = {
      {(directory_ / "missing" / "paper.txt").string(), "Path not found"},
      {(directory_ / "a directory").string(), "Path/File access error"},
      {"/dev/full", "Out of paper"},  // a character device that is full: a printer without paper
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto sink = MakePrinterSink(c.path);
    EXPECT_EQ(Outcome(*sink, SampleReport(1)), c.message);
  }
}

TEST_F(DeviceSinkTest, AFileThatCannotGrowIsADiskFull) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error that the sink can report.
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered; with the hard limit untouched, the old value can be put back
  // without privileges. The 54 entry lines, each over 30 bytes, exceed 1000 bytes.
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto sink = MakePrinterSink((directory_ / "paper.txt").string());
  // The outcome is kept and checked only after the limit and the handler are restored, because the
  // limit holds for every file the process writes, a redirected test log included.
  const std::string outcome = Outcome(*sink, SampleReport(1));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome, "Disk full");
}

}  // namespace
}  // namespace qm
