// The file and device sink against host files and devices: the DOS messages of its failures.
#include "host/printer/device_printer_sink.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/printer/printer_sinks.h"
#include "tests/support/printer_reports.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::SampleReport;

class DeviceSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / ("qm-printer-" + std::to_string(::getpid()));
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST_F(DeviceSinkTest, WriteErrorsGiveTheFileMessages) {
  fs::create_directories(directory_ / "a directory");
  const struct {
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
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto sink = MakePrinterSink((directory_ / "paper.txt").string());
  const std::string outcome = Outcome(*sink, SampleReport(1));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome, "Disk full");
}

}  // namespace
}  // namespace qm
