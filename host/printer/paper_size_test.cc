// Paper names and the system's paper setting, as libpaper reads them.
#include "host/printer/paper_size.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace qm {
namespace {

namespace fs = std::filesystem;

// Checks the name lookup by itself, then the system lookup that ends in it. The first test runs a
// table through PaperSizeNamed, where an empty optional stands for a name that must be refused.
// The second steers SystemPaperSize through two environment variables and a temporary file, so its
// rows depend on process-wide state that each row sets anew.
TEST(PaperSizeTest, Names) {
  const struct {
    const char* name;
    std::optional<PaperSize> size;
  } cases[] = {{"a4", kA4Paper},
               {"A4", kA4Paper},
               {"Letter", kLetterPaper},
               {"letter", kLetterPaper},
               {"legal", PaperSize{612, 1008}},
               {"b9", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = PaperSizeNamed(c.name);
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      EXPECT_DOUBLE_EQ(size->width, c.size->width);
      EXPECT_DOUBLE_EQ(size->height, c.size->height);
    }
  }
}

// $PAPERSIZE first, then the file $PAPERCONF (its first word that is not a comment).
TEST(PaperSizeTest, SystemPaperFromTheEnvironment) {
  const fs::path file = fs::temp_directory_path() / ("qm-papersize-" + std::to_string(::getpid()));
  // The reader drops the comment to its line end, skips the blank line and the indent, and stops
  // at "letter"; "a4" is there to show that a second word is not read.
  std::ofstream(file) << "# the paper of this machine\n\n  letter\na4\n";
  const struct {
    const char* papersize;
    const char* paperconf;
    PaperSize expected;
  } cases[] = {
      {"a4", nullptr, kA4Paper},
      {"letter", nullptr, kLetterPaper},
      {nullptr, file.c_str(), kLetterPaper},
      {"a4", file.c_str(), kA4Paper},
      {"no such paper", file.c_str(), kLetterPaper},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.papersize ? c.papersize : "-") + ", " +
                 (c.paperconf ? "a file saying letter" : "-"));
    // Both variables are set or removed in every row, so no row inherits a value from the one
    // before.
    c.papersize ? ::setenv("PAPERSIZE", c.papersize, 1) : ::unsetenv("PAPERSIZE");
    c.paperconf ? ::setenv("PAPERCONF", c.paperconf, 1) : ::unsetenv("PAPERCONF");
    const PaperSize size = SystemPaperSize();
    EXPECT_DOUBLE_EQ(size.width, c.expected.width);
    EXPECT_DOUBLE_EQ(size.height, c.expected.height);
  }
  ::unsetenv("PAPERSIZE");
  ::unsetenv("PAPERCONF");
  fs::remove(file);
}

}  // namespace
}  // namespace qm
