#include "app/module_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm {
namespace {

namespace fs = std::filesystem;

// A small ELF object of this machine (a position-independent executable, laid out as a shared
// object is), cut at each place a copy may end.
TEST(ModuleFileTest, AFileCutShortIsRefusedBeforeItIsMapped) {
  std::ifstream in("/usr/bin/true", std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 4096u);
  const fs::path path =
      fs::temp_directory_path() / ("quillmark-module-" + std::to_string(::getpid()) + ".so");
  struct Case {
    size_t length;
    bool whole;
    const char* reason;
  };
  const Case cases[] = {
      {whole.size(), true, ""},
      {whole.size() - 1, false, "cut short"},  // the section headers, written last
      {whole.size() / 2, false, "cut short"},  // inside the segments
      {80, false, "program headers"},
      {10, false, "no whole ELF header"},
      {0, false, "no whole ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::ofstream(path, std::ios::binary)
        .write(whole.data(), static_cast<std::streamsize>(c.length));
    std::string error;
    EXPECT_EQ(IsWholeElfFile(path.string(), error), c.whole) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::ofstream(path, std::ios::binary) << "#!/bin/sh\necho not a library\n";
  std::string error;
  EXPECT_FALSE(IsWholeElfFile(path.string(), error));
  EXPECT_EQ(error, "is not a shared object of this machine");
  fs::remove(path);
  EXPECT_FALSE(IsWholeElfFile(path.string(), error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace qm
