// Test fixture for the database readers: a headless machine with a database directory DB on
// drive C whose files are written byte for byte, and checked to be unchanged when each test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>

#include "platform/run_error.h"
#include "tests/support/headless_machine.h"

namespace qm::testing {

class DatabaseTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kDatabasePath = "C:\\DB\\";

  DatabaseTest() { std::filesystem::create_directories(directory()); }

  void TearDown() override {
    for (const auto& [name, bytes] : written_) {
      EXPECT_EQ(Contents(name), bytes) << name << " changed";
    }
  }

  std::filesystem::path directory() const { return headless_.root() / "DB"; }
  Machine& machine() { return headless_.machine(); }

  // Writes a database file (replacing it) and remembers its bytes.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(directory() / name, std::ios::binary | std::ios::trunc) << bytes;
    written_[name] = bytes;
  }
  std::string Contents(const std::string& name) const {
    std::ifstream in(directory() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The message of the RunError that action throws, or "(no error)".
  template <typename Action>
  static std::string ErrorOf(Action action) {
    try {
      action();
    } catch (const RunError& error) {
      return error.what();
    }
    return "(no error)";
  }

  HeadlessMachine headless_;
  std::map<std::string, std::string> written_;
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes.push_back(static_cast<char>(value));
  return bytes;
}

}  // namespace qm::testing
