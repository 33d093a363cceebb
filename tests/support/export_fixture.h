// Test fixture for the commands: the export test family (commands/testdata/export-family.txt)
// written into a temporary directory, and the commands run in this process as the executable
// runs them.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "tests/support/real_file_system.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm::testing {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the command that arguments[0] names in this process, as quillmark runs it, and collects
// what it writes.
inline CommandResult RunCommandInThisProcess(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  CommandResult result;
  const std::unique_ptr<HostFileSystem> files = MakeRealFileSystem();
  result.status = RunCommand(*files, arguments, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// The arguments of an export or upcoming command with "--list birthdays" added where they name
// no list: the tests of what the entries say read every birthday, not the default lists
// (the living birthdays and the current marriages), which a test of its own checks.
inline std::vector<std::string> AllBirthdaysUnlessListed(std::vector<std::string> arguments) {
  if (arguments.empty() || (arguments[0] != "export" && arguments[0] != "upcoming")) {
    return arguments;
  }
  for (const std::string& argument : arguments) {
    if (argument == "-l" || argument == "--list" || argument.rfind("--list=", 0) == 0 ||
        argument == "-h" || argument == "--help") {
      return arguments;
    }
  }
  arguments.insert(arguments.begin() + 1, {"--list", "birthdays"});
  return arguments;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root_ =
        std::filesystem::temp_directory_path() /
        ("quillmark-export-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    database_ = root_ / "family";
    WritePafDatabase(ParseDescription(ReadTestFile(QUILLMARK_EXPORT_FAMILY)), database_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The command with the day fixed and the database directory last.
  CommandResult Export(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"export", "--from", "2026-12-22"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(database_.string());
    return RunCommandInThisProcess(AllBirthdaysUnlessListed(arguments));
  }

  std::filesystem::path root_;
  std::filesystem::path database_;
};

}  // namespace qm::testing
