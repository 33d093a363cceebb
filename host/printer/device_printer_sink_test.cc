// The file and device sink against host files and devices: the bytes or the PDF, the DOS
// messages of its failures, and a device that takes nothing.
#include "host/printer/device_printer_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "host/printer/printer_sinks.h"
#include "tests/support/printer_reports.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedPdfText;
using testing::Outcome;
using testing::ReadTestFile;
using testing::SampleReport;
using testing::SqueezedPdfText;

class DeviceSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / ("qm-printer-" + std::to_string(::getpid()));
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

// The names in a directory.
std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// --printer PATH.pdf: after each report the file is whole and holds the run's finished reports
// as one PDF, each report page a page, whatever the letter case of ".pdf"; the first replaces
// the earlier file (its permissions kept), an abandoned report adds nothing, and the run's end
// changes nothing. With --printer-raw the bytes as they are.
TEST_F(DeviceSinkTest, APdfFileGetsTheReportsAsPdf) {
  ASSERT_EQ(testing::PdfToolsProblem(), "");
  const std::string first = SampleReport(2, /*everyByte=*/false);
  const std::string second = SampleReport(3, /*everyByte=*/false);
  const fs::path list = directory_ / "x" / "list.pdf";
  fs::create_directories(list.parent_path());
  const std::string older = "an older file, replaced by the run's reports";
  std::ofstream(list) << older;
  fs::permissions(list, fs::perms(0640));
  auto sink = MakePrinterSink(list.string());
  sink->Write(first);
  EXPECT_EQ(ReadTestFile(list), older) << "replaced before the report was finished";
  sink->AbandonJob();
  EXPECT_EQ(ReadTestFile(list), older);
  ASSERT_EQ(Outcome(*sink, first), "");
  EXPECT_EQ(testing::PdfPageCount(list), 2);
  EXPECT_EQ(SqueezedPdfText(list), ExpectedPdfText(first));
  // An abandoned report adds nothing.
  sink->Write(second);
  sink->AbandonJob();
  EXPECT_EQ(testing::PdfPageCount(list), 2);
  ASSERT_EQ(Outcome(*sink, second), "");
  EXPECT_EQ(testing::PdfPageCount(list), 5);
  EXPECT_EQ(SqueezedPdfText(list), ExpectedPdfText(first + second));
  EXPECT_EQ(fs::status(list).permissions(), fs::perms(0640));
  EXPECT_EQ(Names(list.parent_path()), std::set<std::string>{"list.pdf"});
  const std::string whole = ReadTestFile(list);
  ASSERT_EQ(testing::EndRunOutcome(*sink), "");
  EXPECT_TRUE(ReadTestFile(list) == whole);
  EXPECT_EQ(Names(list.parent_path()), std::set<std::string>{"list.pdf"});

  // Through a link the file it leads to is replaced, and the link stays.
  const fs::path upper = directory_ / "LIST.PDF";
  fs::create_symlink(list, upper);
  auto upperSink = MakePrinterSink(upper.string());
  ASSERT_EQ(Outcome(*upperSink, first), "");
  EXPECT_TRUE(fs::is_symlink(upper));
  EXPECT_EQ(testing::PdfPageCount(list), 2);

  // A run that finishes no report leaves the file as it was.
  auto idleSink = MakePrinterSink(list.string());
  idleSink->Write(first);
  idleSink->AbandonJob();
  ASSERT_EQ(testing::EndRunOutcome(*idleSink), "");
  EXPECT_EQ(testing::PdfPageCount(list), 2);

  const fs::path raw = directory_ / "raw.pdf";
  auto rawSink = MakePrinterSink(raw.string(), PrinterDocument::Raw);
  ASSERT_EQ(Outcome(*rawSink, first), "");
  EXPECT_TRUE(ReadTestFile(raw) == first);
}

// A FIFO named *.pdf (a program that takes the document): nothing goes to it until the run
// ends, then the one document.
TEST_F(DeviceSinkTest, APdfDeviceGetsTheDocumentAtTheRunsEnd) {
  const fs::path pipe = directory_ / "lp.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto sink = MakePrinterSink(pipe.string());
  ASSERT_EQ(Outcome(*sink, SampleReport(1, /*everyByte=*/false)), "");
  char buffer[1 << 16];
  EXPECT_LE(::read(reader, buffer, sizeof buffer), 0);  // nothing yet
  ASSERT_EQ(testing::EndRunOutcome(*sink), "");
  const ssize_t got = ::read(reader, buffer, sizeof buffer);
  ::close(reader);
  ASSERT_GT(got, 0);
  const std::string document(buffer, static_cast<size_t>(got));
  EXPECT_TRUE(document.starts_with("%PDF-"));
  EXPECT_NE(document.find("%%EOF"), std::string::npos);
}

// Whatever ends the process while a report is written, a signal or a crash, the file stays as
// it was, the earlier file or the run's reports before, and nothing is left beside it.
TEST_F(DeviceSinkTest, APdfFileIsLeftWholeByADeathDuringAReport) {
  const fs::path list = directory_ / "list.pdf";
  for (const bool earlierReport : {false, true}) {
    for (const int signal : {SIGTERM, SIGKILL}) {
      SCOPED_TRACE(std::to_string(signal) + (earlierReport ? " after a report" : ""));
      std::ofstream(list) << "an older file";
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        auto sink = MakePrinterSink(list.string());
        if (earlierReport && !Outcome(*sink, SampleReport(1)).empty()) ::_exit(1);
        testing::Send(*sink, SampleReport(3));
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        ::_exit(1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
      if (earlierReport) {
        EXPECT_EQ(testing::PdfPageCount(list), 2);  // the sample's every-byte line has a form feed
      } else {
        EXPECT_EQ(ReadTestFile(list), "an older file");
      }
      EXPECT_EQ(Names(directory_), std::set<std::string>{"list.pdf"});
    }
  }
}

TEST(NamesPdfFileTest, EndsInDotPdfInAnyCase) {
  const struct {
    const char* setting;
    bool pdf;
  } cases[] = {
      {"list.pdf", true},           {"/tmp/x/LIST.Pdf", true}, {"./a.PDF", true}, {"office", false},
      {"/tmp/list.pdf.txt", false}, {"/tmp/listpdf", false},   {".pdf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    EXPECT_EQ(NamesPdfFile(c.setting), c.pdf);
  }
}

TEST_F(DeviceSinkTest, WriteErrorsGiveTheFileMessages) {
  fs::create_directories(directory_ / "a directory");
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {(directory_ / "missing" / "paper.txt").string(), "Path not found"},
      {(directory_ / "missing" / "list.pdf").string(), "Path not found"},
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
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  std::ofstream(directory_ / "paper.pdf") << "an older file";
  std::string outcomes[2];
  for (int i = 0; i < 2; ++i) {
    auto sink = MakePrinterSink((directory_ / (i == 0 ? "paper.txt" : "paper.pdf")).string());
    outcomes[i] = Outcome(*sink, SampleReport(1));
    if (outcomes[i].empty()) outcomes[i] = testing::EndRunOutcome(*sink);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcomes[0], "Disk full");
  EXPECT_EQ(outcomes[1], "Disk full") << "the PDF file";
  // The PDF that could not be made whole leaves the earlier file, and nothing beside it.
  EXPECT_EQ(ReadTestFile(directory_ / "paper.pdf"), "an older file");
  EXPECT_EQ(Names(directory_), (std::set<std::string>{"paper.pdf", "paper.txt"}));
}

// A host that counts the sink's looks at it while it waits, and ends the run (as an ending
// signal would) at the look it is told to.
class WaitingHost final : public Host {
 public:
  struct Ended {};
  void OnKeyPoll() override {}
  void OnWork() override {
    if (++looks == endAtLook) throw Ended{};
  }
  int looks = 0;
  int endAtLook = -1;
};

// A printer on a FIFO: nothing reads it, or a reader that never reads, so that the pipe fills.
// Either way the device takes nothing, the sink keeps looking at the host while it waits, and
// after the timeout the run ends with "Device timeout".
TEST_F(DeviceSinkTest, APrinterThatTakesNothingTimesOut) {
  constexpr auto kTimeout = std::chrono::milliseconds(300);
  for (const bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "a reader that never reads" : "no reader");
    const fs::path pipe = directory_ / "lp0";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const int readEnd = reader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    WaitingHost host;
    DevicePrinterSink sink(pipe.string(), &host, PrinterDocument::Raw, nullptr, kTimeout);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Outcome(sink, SampleReport(200)), "Device timeout");
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kTimeout);
    EXPECT_LT(waited, kTimeout + std::chrono::seconds(2));
    EXPECT_GE(host.looks, 2) << "the host was not asked while the sink waited";
    if (readEnd >= 0) ::close(readEnd);
    fs::remove(pipe);
  }
}

// What a signal does through the host: the first look after it ends the wait at once.
TEST_F(DeviceSinkTest, TheHostEndsAWaitAtOnce) {
  const fs::path pipe = directory_ / "lp0";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  WaitingHost host;
  host.endAtLook = 2;
  DevicePrinterSink sink(pipe.string(), &host);  // the real timeout, 30 s
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(sink.Write("x"), WaitingHost::Ended);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace qm
