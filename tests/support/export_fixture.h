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
    return RunCommandInThisProcess(arguments);
  }

  std::filesystem::path root_;
  std::filesystem::path database_;
};

}  // namespace qm::testing
