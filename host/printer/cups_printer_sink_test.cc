// The CUPS sink against a private scheduler: raw jobs byte for byte, PDF jobs a page per report
// page, and the messages of the printer's faults.
#include "host/printer/cups_printer_sink.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/printer/printer_sinks.h"
#include "tests/support/printer_reports.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::ExpectedPdfText;
using testing::Outcome;
using testing::PrivateCupsd;
using testing::ReadTestFile;
using testing::SampleReport;
using testing::Send;
using testing::SqueezedPdfText;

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

  EXPECT_EQ(ReadTestFile(paper), first + second);  // appended, report after report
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
  const fs::path a4Ppd =
      fs::temp_directory_path() / ("qm-a4-" + std::to_string(::getpid()) + ".ppd");
  {
    std::string text = ReadTestFile(ppd);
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
  StartCupsd({{"office", true, false, ppd}, {"upstairs", true, false, a4Ppd.string()}}, "office");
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
    EXPECT_NE(ReadTestFile(captured).find("%PDF-"), std::string::npos);
    EXPECT_EQ(testing::PdfPageCount(captured), 3);
    EXPECT_EQ(SqueezedPdfText(captured), ExpectedPdfText(report));
  }
  // The scheduler ran the PPD's filter chain, not a raw pass-through.
  EXPECT_NE(cupsd_->ErrorLog().find("pdftopdf"), std::string::npos) << cupsd_->LogTail();
}

// Each fault on a queue of its own for each document, all printed at once: a printer's fault
// counts only once it has shown for its grace time (a second), which the cases then share.
TEST_F(CupsSinkTest, FaultsGiveTheirMessagesAndDropTheJob) {
  const struct {
    const char* queue;
    const char* message;
    const char* reason;  // what the error stream says after "cannot print to QUEUE: "
  } cases[] = {
      {"paperless", "Out of paper", "the printer is out of paper"},
      {"unplugged", "Device timeout", "the printer is offline"},
      {"broken", "Device fault", "the printer failed the job"},
      {"closed", "Device unavailable", "the printer is not accepting jobs"},
      {"paused", "Device unavailable", "the printer is stopped"},
      {"nowhere", "Device unavailable", "no such printer"},
  };
  const struct {
    PrinterDocument document;
    const char* suffix;
  } documents[] = {{PrinterDocument::Pdf, "-pdf"}, {PrinterDocument::Raw, "-raw"}};
  std::vector<PrivateCupsd::Queue> queues = {{"office"}};
  for (const auto& d : documents) {
    const std::string suffix = d.suffix;
    queues.push_back({"paperless" + suffix});
    queues.push_back({"unplugged" + suffix});
    queues.push_back({"broken" + suffix});
    queues.push_back({"closed" + suffix, /*accepting=*/false});
    queues.push_back({"paused" + suffix, /*accepting=*/true, /*stopped=*/true});
  }
  StartCupsd(queues, "office");
  if (HasFatalFailure() || IsSkipped()) return;
  for (const auto& d : documents) {
    const std::string suffix = d.suffix;
    cupsd_->SetFault("paperless" + suffix, PrivateCupsd::Fault::MediaEmpty);
    cupsd_->SetFault("unplugged" + suffix, PrivateCupsd::Fault::Offline);
    cupsd_->SetFault("broken" + suffix, PrivateCupsd::Fault::Fails);
  }

  struct Run {
    std::string queue;
    PrinterDocument document;
    std::string expected;
    std::string expectedDetail;
    std::string outcome;
    std::string detail;
  };
  std::vector<Run> runs;
  for (const auto& d : documents) {
    for (const auto& c : cases) {
      const std::string queue = c.queue + std::string(d.suffix);
      runs.push_back(
          {queue, d.document, c.message, "cannot print to " + queue + ": " + c.reason, "", ""});
    }
  }
  const std::string report = SampleReport(2);
  {
    std::vector<std::thread> printing;
    for (Run& run : runs) {
      printing.emplace_back([&run, &report] {
        auto sink = MakePrinterSink(run.queue, run.document);
        run.outcome = Outcome(*sink, report, &run.detail);
      });
    }
    for (std::thread& thread : printing) thread.join();
  }
  for (const Run& run : runs) {
    SCOPED_TRACE(run.queue);
    EXPECT_EQ(run.outcome, run.expected) << cupsd_->LogTail();
    EXPECT_EQ(run.detail, run.expectedDetail);
    EXPECT_EQ(cupsd_->Output(run.queue), "");
    if (!run.queue.starts_with("nowhere")) {
      EXPECT_EQ(cupsd_->ActiveJobs(run.queue), 0);
    }
  }
}

// Between the sink and the scheduler, on a socket of its own: passes everything on, but holds
// each answer to a job's status request for a while between its header and its body, as a
// loaded scheduler may.
class SlowStatusAnswers {
 public:
  SlowStatusAnswers(std::string server, std::string path)
      : server_(std::move(server)), path_(std::move(path)) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = Address(path_);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listener_, 8) == 0) {
      thread_ = std::thread([this] { Serve(); });
    }
  }
  ~SlowStatusAnswers() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    ::unlink(path_.c_str());
  }
  SlowStatusAnswers(const SlowStatusAnswers&) = delete;
  SlowStatusAnswers& operator=(const SlowStatusAnswers&) = delete;

  int held() const { return held_; }

 private:
  static sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
  }

  // One connection at a time, as the sink makes them.
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_un address = Address(server_);
      if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        Pass(client, server);
      }
      ::close(server);
      ::close(client);
    }
  }

  void Pass(int client, int server) {
    bool statusAsked = false;
    std::string request;  // since the last request was told apart
    char buffer[65536];
    while (!stop_) {
      pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(ends, 2, 50) <= 0) continue;
      for (int from = 0; from < 2; ++from) {
        if (ends[from].revents == 0) continue;
        const ssize_t length = ::read(ends[from].fd, buffer, sizeof buffer);
        if (length <= 0) return;
        const std::string_view bytes(buffer, static_cast<size_t>(length));
        if (from == 0) {
          // The request's IPP body: version, then the operation (Get-Job-Attributes is 9).
          request.append(bytes);
          const size_t body = request.find("\r\n\r\n");
          if (body != std::string::npos && request.size() >= body + 8) {
            statusAsked = request[body + 6] == 0 && request[body + 7] == 9;
            request.clear();
          }
          SendAll(server, bytes);
          continue;
        }
        const size_t answer = bytes.find("HTTP/1.1 200");
        const size_t body = bytes.find("\r\n\r\n", answer);
        if (statusAsked && answer != std::string_view::npos && body != std::string_view::npos) {
          statusAsked = false;
          ++held_;
          SendAll(client, bytes.substr(0, body + 4));
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          SendAll(client, bytes.substr(body + 4));
        } else {
          SendAll(client, bytes);
        }
      }
    }
  }

  static void SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(sent));
    }
  }

  std::string server_;
  std::string path_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0};
  std::thread thread_;
};

// The scheduler pauses between the header and the body of its answers on the job's state: the
// sink waits for the rest, as for any slow answer, and the job goes through.
TEST_F(CupsSinkTest, ASlowAnswerOnTheJobsStateIsWaitedFor) {
  StartCupsd({{"office"}}, "office");
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string proxy = (cupsd_->directory() / "slow.sock").string();
  SlowStatusAnswers slow(cupsd_->socketPath(), proxy);
  ::setenv("CUPS_SERVER", proxy.c_str(), 1);
  cupsSetServer(nullptr);
  const std::string report = SampleReport(1);
  auto sink = MakePrinterSink("", PrinterDocument::Raw);
  EXPECT_EQ(Outcome(*sink, report), "") << cupsd_->LogTail();
  EXPECT_GT(slow.held(), 0);
  EXPECT_TRUE(cupsd_->Output("office") == report);
  ::setenv("CUPS_SERVER", cupsd_->socketPath().c_str(), 1);
  cupsSetServer(nullptr);
}

TEST_F(CupsSinkTest, NoDefaultDestinationIsUnavailable) {
  StartCupsd({{"office"}}, "");
  if (HasFatalFailure() || IsSkipped()) return;
  auto sink = MakePrinterSink("");
  std::string detail;
  EXPECT_EQ(Outcome(*sink, SampleReport(1), &detail), "Device unavailable");
  EXPECT_EQ(detail, "cannot print: no default printer is set");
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

// A host that ends the run (as a signal or a hang-up of the terminal would) at its first wait
// once it is armed.
class EndingHost final : public Host {
 public:
  struct Ended {};
  explicit EndingHost(bool armed = true) : armed_(armed) {}
  void Arm() { armed_ = true; }
  void OnKeyPoll() override {}
  bool WaitForDevice(int, std::chrono::milliseconds) override {
    if (armed_) throw Ended{};
    return false;
  }

 private:
  bool armed_;
};

// The run ends while the job prints (here it waits for a printer that is off): the wait ends at
// once, and the job, sent whole, stays with the scheduler.
TEST_F(CupsSinkTest, TheHostEndsTheWaitForAPrintingJob) {
  StartCupsd({{"office"}}, "office");
  if (HasFatalFailure() || IsSkipped()) return;
  cupsd_->SetFault("office", PrivateCupsd::Fault::Offline);
  EndingHost host(false);
  auto sink = MakePrinterSink("", PrinterDocument::Raw, &host);
  Send(*sink, SampleReport(1));
  host.Arm();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(sink->EndJob(), EndingHost::Ended);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  sink->AbandonJob();
  EXPECT_EQ(cupsd_->ActiveJobs("office"), 1) << cupsd_->LogTail();
}

// A scheduler that stops answering while the report is sent and finished: the run ends at
// once, not when libcups gives up minutes later.
TEST_F(CupsSinkTest, TheHostEndsAWaitOnAStoppedScheduler) {
  StartCupsd({{"office"}}, "office");
  if (HasFatalFailure() || IsSkipped()) return;
  EndingHost host(false);
  auto sink = MakePrinterSink("", PrinterDocument::Pdf, &host);
  sink->Write(SampleReport(1));
  cupsd_->Pause();
  host.Arm();
  EXPECT_THROW(sink->EndJob(), EndingHost::Ended);
  sink->AbandonJob();
  cupsd_->Resume();
}

// A print server that takes the connection and never answers.
TEST(CupsSilentServerTest, EveryWaitGivesWayToTheHost) {
  testing::SilentPrintServer server;
  // The default destination's PDF, and a named queue's raw job, which the server does not know.
  for (const auto& [queue, document] :
       {std::pair{"", PrinterDocument::Pdf}, std::pair{"office", PrinterDocument::Raw}}) {
    SCOPED_TRACE(queue);
    EndingHost host;
    auto sink = MakePrinterSink(queue, document, &host);
    EXPECT_THROW(sink->Write(SampleReport(1)), EndingHost::Ended);
  }
}

TEST(CupsSilentServerTest, TheWaitIsSaidThenADeviceTimeout) {
  testing::SilentPrintServer server;
  std::vector<std::string> said;
  PrintServerWaits waits{std::chrono::milliseconds(200), std::chrono::milliseconds(600),
                         [&](const std::string& what) { said.push_back(what); }};
  auto sink = MakeCupsPrinterSink("", PrinterDocument::Pdf, nullptr, waits);
  EXPECT_EQ(Outcome(*sink, SampleReport(1)), "Device timeout");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "waiting for the print server at " + server.socketPath() + " to answer");
}

TEST(CupsSinkWithoutSchedulerTest, NoSchedulerIsUnavailable) {
  const char* old = ::getenv("CUPS_SERVER");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("CUPS_SERVER", "/nonexistent/quillmark/cups.sock", 1);
  cupsSetServer(nullptr);
  auto sink = MakePrinterSink("");
  std::string detail;
  EXPECT_EQ(Outcome(*sink, SampleReport(1), &detail), "Device unavailable");
  EXPECT_EQ(detail, "cannot print: the print server is not running");
  if (old != nullptr) {
    ::setenv("CUPS_SERVER", saved.c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
}
}  // namespace
}  // namespace qm
