// The file and device sink against host files and devices: the bytes or the PDF, the DOS
// messages of its failures, and a device that takes nothing.
#include "host/printer/device_printer_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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

// --printer PATH.pdf: the run's reports as one PDF, each report page a page, whatever the
// letter case of ".pdf"; with --printer-raw the bytes as they are.
TEST_F(DeviceSinkTest, APdfFileGetsTheReportsAsPdf) {
  ASSERT_EQ(testing::PdfToolsProblem(), "");
  const std::string first = SampleReport(2, /*everyByte=*/false);
  const std::string second = SampleReport(3, /*everyByte=*/false);
  const fs::path list = directory_ / "x" / "list.pdf";
  fs::create_directories(list.parent_path());
  std::ofstream(list) << "an older file, replaced by the run's first report";
  auto sink = MakePrinterSink(list.string());
  ASSERT_EQ(Outcome(*sink, first), "");
  EXPECT_EQ(testing::PdfPageCount(list), 2);
  EXPECT_EQ(SqueezedPdfText(list), ExpectedPdfText(first));
  // An abandoned report leaves the file as it was.
  sink->Write(second);
  sink->AbandonJob();
  EXPECT_EQ(testing::PdfPageCount(list), 2);
  ASSERT_EQ(Outcome(*sink, second), "");
  EXPECT_EQ(testing::PdfPageCount(list), 5);
  EXPECT_EQ(SqueezedPdfText(list), ExpectedPdfText(first + second));

  const fs::path upper = directory_ / "LIST.PDF";
  auto upperSink = MakePrinterSink(upper.string());
  ASSERT_EQ(Outcome(*upperSink, first), "");
  EXPECT_EQ(testing::PdfPageCount(upper), 2);

  const fs::path raw = directory_ / "raw.pdf";
  auto rawSink = MakePrinterSink(raw.string(), PrinterDocument::Raw);
  ASSERT_EQ(Outcome(*rawSink, first), "");
  EXPECT_TRUE(ReadTestFile(raw) == first);
}

TEST(NamesPdfFileTest, EndsInDotPdfInAnyCase) {
  const struct {
    const char* setting;
    bool pdf;
  } cases[] = {
      {"list.pdf", true},  {"/tmp/x/LIST.Pdf", true}, {"./a.PDF", true}, {"office", false},
      {"/tmp/list.pdf.txt", false}, {"/tmp/listpdf", false}, {".pdf", false},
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
  std::string outcomes[2];
  for (int i = 0; i < 2; ++i) {
    auto sink = MakePrinterSink((directory_ / (i == 0 ? "paper.txt" : "paper.pdf")).string());
    outcomes[i] = Outcome(*sink, SampleReport(1));
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcomes[0], "Disk full");
  EXPECT_EQ(outcomes[1], "Disk full") << "the PDF file";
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
