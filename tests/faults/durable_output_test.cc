// build/quillmark's output file after a power cut: traced (strace) as the export replaces it,
// the new file's data is synced before it takes the name, and the directory after, so that the
// name never leads to a file whose data is not on the disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/faults/fault_steps.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace testing;

TEST(DurableOutputTest, TheNewFileIsOnTheDiskBeforeItTakesTheName) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace";
  const fs::path root =
      fs::temp_directory_path() / ("quillmark-durable-" + std::to_string(std::random_device{}()));
  fs::create_directories(root);
  const std::unique_ptr<const fs::path, void (*)(const fs::path*)> removed(
      &root, [](const fs::path* path) { fs::remove_all(*path); });
  WritePafDatabase(SmallDatabase(), root / "db");
  WriteTestFile(root / "out.ics", "an earlier calendar");
  // LeakSanitizer, in a sanitized build, cannot work under ptrace.
  const std::string command =
      "cd " + root.string() +
      " && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" "
      "strace -qq -e trace=openat,fsync,fdatasync,linkat,rename,renameat,renameat2 "
      "-o trace.txt " QUILLMARK_BINARY " export -o out.ics db";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // Each call's descriptor or names, in order: which file was synced when.
  std::istringstream trace(ReadTestFile(root / "trace.txt"));
  const std::regex opened(R"re(^openat\([^,]*, "([^"]*)", ([^,)]*).*= (\d+)$)re");
  const std::regex synced(R"re(^f(?:data)?sync\((\d+)\) += 0$)re");
  const std::regex renamed(
      R"re(^rename(?:at2?)?\((?:\d+, )?"[^"]*", (?:\d+, )?"([^"]*)"(?:, \w+)?\) += 0$)re");
  std::vector<std::string> open(1024);
  std::vector<std::string> events;
  for (std::string line; std::getline(trace, line);) {
    std::smatch match;
    if (std::regex_match(line, match, opened)) {
      const bool directory = match[2].str().find("O_DIRECTORY") != std::string::npos;
      const bool unnamed = line.find("O_TMPFILE") != std::string::npos ||
                           match[1].str().find("/.quillmark-") != std::string::npos;
      open[std::stoul(match[3])] = unnamed ? "the new file" : directory ? "the directory" : "";
    } else if (std::regex_match(line, match, synced)) {
      events.push_back("sync " + open[std::stoul(match[1])]);
    } else if (std::regex_match(line, match, renamed)) {
      events.push_back("rename to " + fs::path(match[1].str()).filename().string());
    }
  }
  const std::vector<std::string> expected = {"sync the new file", "rename to out.ics",
                                             "sync the directory"};
  EXPECT_EQ(events, expected) << ReadTestFile(root / "trace.txt");
}

}  // namespace
}  // namespace qm
