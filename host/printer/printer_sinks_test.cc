// The printer sinks against a real CUPS scheduler of the test's own, and against host files and
// devices. Without cupsd on the machine the scheduler tests are skipped, unless
// QUILLMARK_REQUIRE_CUPSD is set (as CI does), when they fail instead.
#include "host/printer/printer_sinks.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/printer/pdf_reading.h"
#include "host/printer/pdf_report.h"
#include "host/printer/device_printer_sink.h"
#include "host/printer/private_cupsd.h"
#include "platform/code_page_437.h"
#include "platform/run_error.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::PrivateCupsd;

// A stream shaped like a printed report of some pages: heading blocks, entry lines ending CR LF,
// a form feed between pages, DC2 and form feed at the end; names with accented letters in code
// page 437 (ü is 129, é 130); unless left out, one line carries every byte value.
std::string SampleReport(int pages, bool everyByte = true) {
  std::string report = "\r\n\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) report += "\f\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
    report += "  Date               RIN   Name\r\n";
    for (int line = 1; line <= 54; ++line) {
      report += "12 Jan 1950            " + std::to_string(page * 100 + line) +
                (line % 2 ? " Ann SMITH\r\n" : " Ren\x82 M\x81LLER\r\n");
    }
  }
  if (everyByte) {
    for (int byte = 0; byte < 256; ++byte) report.push_back(static_cast<char>(byte));
    report += "\r\n";
  }
  report += "\x12\x0c\r\n";
  return report;
}

// Sends the report as the report writer does, one line per write.
void Send(PrinterSink& sink, const std::string& report) {
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    end = end == std::string::npos ? report.size() : end + 1;
    sink.Write(std::string_view(report).substr(start, end - start));
    start = end;
  }
}

// The report's pages as pdftotext -layout should read them back: UTF-8, without the page's
// leading empty lines, and with each run of blanks as one (pdftotext narrows wide gaps).
std::string Squeezed(const std::string& line) {
  std::string squeezed;
  for (char c : line) {
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  }
  return squeezed;
}

std::vector<std::vector<std::string>> ExpectedPdfText(const std::string& report) {
  std::vector<std::vector<std::string>> pages;
  for (const ReportPage& page : LayOutReportPages(report)) {
    std::vector<std::string> lines;
    for (const std::string& line : page) {
      if (!lines.empty() || !line.empty()) lines.push_back(Squeezed(Cp437ToUtf8(line)));
    }
    pages.push_back(lines);
  }
  return pages;
}

std::vector<std::vector<std::string>> SqueezedPdfText(const fs::path& pdf) {
  auto pages = testing::PdfPagesText(pdf);
  for (auto& page : pages) {
    for (std::string& line : page) line = Squeezed(line);
  }
  return pages;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The message a whole report fails with; "" when it goes through.
std::string Outcome(PrinterSink& sink, const std::string& report) {
  try {
    Send(sink, report);
    sink.EndJob();
    return "";
  } catch (const RunError& error) {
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

  std::unique_ptr<PrivateCupsd> cupsd_;
};

TEST_F(CupsSinkTest, RawJobsArriveByteForByteAsTheFileSinkWritesThem) {
  StartCupsd({{"office"}, {"upstairs"}}, "office");
  if (HasFatalFailure() || IsSkipped()) return;

  const std::string first = SampleReport(1);
  const std::string second = SampleReport(3);
  const fs::path paper = cupsd_->directory() / "paper.txt";
  auto file = MakePrinterSink(paper.string());
  auto office = MakePrinterSink("", PrinterDocument::Raw);
  for (const std::string* report : {&first, &second}) {
    ASSERT_EQ(Outcome(*file, *report), "");
    ASSERT_EQ(Outcome(*office, *report), "") << cupsd_->LogTail();
  }

  EXPECT_EQ(ReadAll(paper), first + second);  // appended, report after report
  EXPECT_TRUE(cupsd_->Output("office") == first + second) << "the jobs were changed on the way";
  EXPECT_EQ(cupsd_->Output("upstairs"), "");
  EXPECT_EQ(cupsd_->ActiveJobs("office"), 0);

  auto upstairs = MakePrinterSink("upstairs", PrinterDocument::Raw);
  ASSERT_EQ(Outcome(*upstairs, first), "") << cupsd_->LogTail();
  EXPECT_TRUE(cupsd_->Output("upstairs") == first);
}

// A queue on cups-filters' generic PDF printer: the scheduler runs its filter chain
// (pdftopdf) on our PDF before the backend gets it. One queue keeps the PPD's Letter default,
// the other is set to A4: the PDF is laid out on the queue's default media.
TEST_F(CupsSinkTest, PdfJobsHaveAPagePerReportPageAndTheReportsText) {
  const std::string ppd = PrivateCupsd::GenericPdfPrinterPpd();
  ASSERT_NE(ppd, "") << "cups-filters' Generic-PDF_Printer-PDF.ppd not found (Debian package "
                        "cups-filters, which scripts/install-deps.sh installs)";
  ASSERT_EQ(testing::PdfToolsProblem(), "");
  const fs::path a4Ppd = fs::temp_directory_path() / ("qm-a4-" + std::to_string(::getpid()) + ".ppd");
  {
    std::string text = ReadAll(ppd);
    for (const char* keyword : {"*DefaultPageSize: ", "*DefaultPageRegion: ",
                                "*DefaultImageableArea: ", "*DefaultPaperDimension: "}) {
      const size_t at = text.find(keyword);
      if (at != std::string::npos) {
        const size_t value = at + std::string(keyword).size();
        text.replace(value, text.find('\n', value) - value, "A4");
      }
    }
    std::ofstream(a4Ppd, std::ios::binary) << text;
  }
  StartCupsd({{"office", true, false, ppd}, {"upstairs", true, false, a4Ppd.string()}},
             "office");
  fs::remove(a4Ppd);
  if (HasFatalFailure() || IsSkipped()) return;

  const std::string report = SampleReport(3, /*everyByte=*/false);
  const struct {
    const char* queue;
    int job;
    PaperSize paper;  // of our PDF as the scheduler received it: the PPD's, within a point
  } cases[] = {{"", 1, kLetterPaper}, {"upstairs", 2, kA4Paper}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.queue ? c.queue : "the default destination");
    auto sink = MakePrinterSink(c.queue);
    ASSERT_EQ(Outcome(*sink, report), "") << cupsd_->LogTail();
    const testing::PdfSize size = testing::PdfPageSize(cupsd_->JobDocument(c.job));
    EXPECT_NEAR(size.width, c.paper.width, 1);
    EXPECT_NEAR(size.height, c.paper.height, 1);
    // What reached the printer: the filters' PDF (behind a PJL header from the PPD).
    const std::string queue = *c.queue ? c.queue : "office";
    const fs::path captured = cupsd_->directory() / "output" / queue;
    EXPECT_NE(ReadAll(captured).find("%PDF-"), std::string::npos);
    EXPECT_EQ(testing::PdfPageCount(captured), 3);
    EXPECT_EQ(SqueezedPdfText(captured), ExpectedPdfText(report));
  }
  // The scheduler ran the PPD's filter chain, not a raw pass-through.
  EXPECT_NE(cupsd_->ErrorLog().find("pdftopdf"), std::string::npos) << cupsd_->LogTail();
}

TEST_F(CupsSinkTest, FaultsGiveTheirMessagesAndDropTheJob) {
  StartCupsd({{"office"},
              {"paperless"},
              {"unplugged"},
              {"broken"},
              {"closed", /*accepting=*/false},
              {"paused", /*accepting=*/true, /*stopped=*/true}},
             "office");
  if (HasFatalFailure() || IsSkipped()) return;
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
  for (const PrinterDocument document : {PrinterDocument::Pdf, PrinterDocument::Raw}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.queue) + (document == PrinterDocument::Raw ? ", raw" : ", PDF"));
      auto sink = MakePrinterSink(c.queue, document);
      EXPECT_EQ(Outcome(*sink, report), c.message) << cupsd_->LogTail();
      EXPECT_EQ(cupsd_->Output(c.queue), "");
      if (std::string(c.queue) != "nowhere") {
        EXPECT_EQ(cupsd_->ActiveJobs(c.queue), 0);
      }
    }
  }
}

TEST_F(CupsSinkTest, NoDefaultDestinationIsUnavailable) {
  StartCupsd({{"office"}}, "");
  if (HasFatalFailure() || IsSkipped()) return;
  auto sink = MakePrinterSink("");
  EXPECT_EQ(Outcome(*sink, SampleReport(1)), "Device unavailable");
}

TEST_F(CupsSinkTest, AnAbandonedJobIsCancelled) {
  StartCupsd({{"office"}}, "office");
  if (HasFatalFailure() || IsSkipped()) return;
  for (const PrinterDocument document : {PrinterDocument::Pdf, PrinterDocument::Raw}) {
    SCOPED_TRACE(document == PrinterDocument::Raw ? "raw" : "PDF");
    auto sink = MakePrinterSink("", document);
    sink->Write(SampleReport(1));
    sink->AbandonJob();
    sink->AbandonJob();
    EXPECT_EQ(cupsd_->ActiveJobs("office"), 0);
    EXPECT_EQ(cupsd_->Output("office"), "");
  }
}

TEST(CupsSinkWithoutSchedulerTest, NoSchedulerIsUnavailable) {
  const char* old = ::getenv("CUPS_SERVER");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("CUPS_SERVER", "/nonexistent/quillmark/cups.sock", 1);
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
  EXPECT_TRUE(ReadAll(raw) == first);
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
    DevicePrinterSink sink(pipe.string(), &host, DeviceDocument::Bytes, kTimeout);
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
