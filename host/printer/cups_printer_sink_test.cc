// The CUPS sink against a real CUPS scheduler of the test's own. Without cupsd on the machine
// these tests are skipped, unless QUILLMARK_REQUIRE_CUPSD is set (as CI does), when they fail
// instead.
#include "host/printer/cups_printer_sink.h"

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/printer/printer_sinks.h"
#include "tests/support/printer_reports.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::PrivateCupsd;
using testing::ReadTestFile;
using testing::SampleReport;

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
  auto office = MakePrinterSink("");
  for (const std::string* report : {&first, &second}) {
    ASSERT_EQ(Outcome(*file, *report), "");
    ASSERT_EQ(Outcome(*office, *report), "") << cupsd_->LogTail();
  }

  EXPECT_EQ(ReadTestFile(paper), first + second);  // appended, report after report
  EXPECT_TRUE(cupsd_->Output("office") == first + second) << "the jobs were changed on the way";
  EXPECT_EQ(cupsd_->Output("upstairs"), "");
  EXPECT_EQ(cupsd_->ActiveJobs("office"), 0);

  auto upstairs = MakePrinterSink("upstairs");
  ASSERT_EQ(Outcome(*upstairs, first), "") << cupsd_->LogTail();
  EXPECT_TRUE(cupsd_->Output("upstairs") == first);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queue);
    auto sink = MakePrinterSink(c.queue);
    EXPECT_EQ(Outcome(*sink, report), c.message) << cupsd_->LogTail();
    EXPECT_EQ(cupsd_->Output(c.queue), "");
    if (std::string(c.queue) != "nowhere") {
      EXPECT_EQ(cupsd_->ActiveJobs(c.queue), 0);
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
  auto sink = MakePrinterSink("");
  sink->Write(SampleReport(1));
  sink->AbandonJob();
  sink->AbandonJob();
  EXPECT_EQ(cupsd_->ActiveJobs("office"), 0);
  EXPECT_EQ(cupsd_->Output("office"), "");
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

}  // namespace
}  // namespace qm
