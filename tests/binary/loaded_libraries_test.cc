// Each front end loads what it uses: quillmark answering its options and running the commands
// maps no terminal, printing or drawing library in any process, and the interactive program
// maps no calendar library. Read from the dynamic loader's own account of every process
// (LD_DEBUG=files, a file per process) and from the running program's /proc/PID/maps.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The libraries of the terminal, of printing and of drawing.
const std::vector<std::string> kTerminalPrintingDrawing = {"libncursesw", "libtinfo", "libcups",
                                                           "libcairo", "libfontconfig"};

class LoadedLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("quillmark-libraries-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "loader");
    WritePafDatabase(ParseDescription("individual 1: Anna /Muller/; born 2 Jan 1950\n"
                                      "individual 2: Karl /Muller/; born 30 Dec 1948\n"
                                      "marriage 1: 2 + 1; married 1 Jan 1977\n"),
                     root_ / "paf");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs build/quillmark with the arguments, standard input /dev/null and the outputs thrown
  // away, and returns the file name of every shared object the loader mapped into any of its
  // processes, with its exit status.
  std::set<std::string> LoadedBy(const std::vector<std::string>& arguments, int& status) {
    const fs::path loader = root_ / "loader";
    fs::remove_all(loader);
    fs::create_directories(loader);
    std::vector<std::string> argv = {QUILLMARK_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::freopen("/dev/null", "r", stdin);
      ::freopen((root_ / "out").c_str(), "w", stdout);
      ::freopen((root_ / "err").c_str(), "w", stderr);
      ::setenv("LD_DEBUG", "files", 1);
      ::setenv("LD_DEBUG_OUTPUT", (loader / "process").c_str(), 1);
      std::vector<char*> pointers;
      for (std::string& each : argv) pointers.push_back(each.data());
      pointers.push_back(nullptr);
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
    int wait = 0;
    ::waitpid(pid, &wait, 0);
    status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    std::set<std::string> loaded;
    for (const auto& entry : fs::directory_iterator(loader)) {
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        const size_t at = line.find("file=");
        if (at == std::string::npos) continue;
        const size_t end = line.find_first_of(" \t[;", at);
        loaded.insert(fs::path(line.substr(at + 5, end - at - 5)).filename().string());
      }
    }
    return loaded;
  }

  static std::string Listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
  }

  fs::path root_;
};

TEST_F(LoadedLibrariesTest, CommandsAndAnswersLoadNoTerminalPrintingOrDrawingLibrary) {
  const std::string database = (root_ / "paf").string();
  const std::vector<std::vector<std::string>> commandLines = {
      {"--version"},
      {"--help"},
      {"--bogus"},
      {"export", database},
      {"export", "--format", "csv", "--list", "anniversaries", database},
      {"export", "--format", "text", "--years", "2", database},
      {"upcoming", "--days", "30", "--from", "2026-12-25", database},
      {"upcoming", "/no/such/directory"},
  };
  for (const auto& arguments : commandLines) {
    SCOPED_TRACE(arguments[0] + " " + arguments.back());
    int status = -1;
    const std::set<std::string> loaded = LoadedBy(arguments, status);
    EXPECT_NE(status, 127);
    // The loader's account is there: every program maps the C library.
    ASSERT_TRUE(loaded.contains("libc.so.6")) << Listed(loaded);
    for (const std::string& library : kTerminalPrintingDrawing) {
      for (const std::string& name : loaded) {
        EXPECT_FALSE(name.starts_with(library)) << name << " is loaded";
      }
    }
  }
}

TEST_F(LoadedLibrariesTest, TheInteractiveProgramMapsNoCalendarLibrary) {
  testing::PtyTerminal terminal;
  terminal.Start({QUILLMARK_BINARY, "--drive", "C=" + root_.string()});
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.ScreenContains("Where is the PAF database located?"); }));
  std::ifstream in("/proc/" + std::to_string(terminal.Pid()) + "/maps");
  const std::string maps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The terminal program itself, not the quillmark it replaced.
  EXPECT_NE(maps.find("quillmark-terminal"), std::string::npos);
  EXPECT_NE(maps.find("libncursesw"), std::string::npos);
  EXPECT_EQ(maps.find("libical"), std::string::npos) << maps;
  terminal.Signal(SIGTERM);
  EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM);
}

TEST_F(LoadedLibrariesTest, AMissingTerminalProgramIsSaidInOneLine) {
  // quillmark alone, away from the program's own directory.
  fs::create_directories(root_ / "bin");
  fs::copy_file(QUILLMARK_BINARY, root_ / "bin" / "quillmark");
  fs::permissions(root_ / "bin" / "quillmark", fs::perms::owner_all);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::freopen((root_ / "err").c_str(), "w", stderr);
    const std::string path = (root_ / "bin" / "quillmark").string();
    ::execl(path.c_str(), "quillmark", "--no-mouse", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int wait = 0;
  ::waitpid(pid, &wait, 0);
  ASSERT_TRUE(WIFEXITED(wait));
  EXPECT_EQ(WEXITSTATUS(wait), 1);
  std::ifstream in(root_ / "err");
  std::string line, rest;
  std::getline(in, line);
  EXPECT_FALSE(std::getline(in, rest)) << rest;
  EXPECT_EQ(line, "quillmark: cannot run " +
                      (root_ / "libexec" / "quillmark" / "quillmark-terminal").string() +
                      ": No such file or directory");
}

}  // namespace
}  // namespace qm
