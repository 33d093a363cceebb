// Each front end loads what it uses: quillmark answering its options and running the commands
// maps no terminal, printing or drawing library in any process, and the interactive program
// maps no calendar library, and the printing and drawing ones only once it prints. Read from the
// dynamic loader's own account of every process (LD_DEBUG=files, a file per process) and from
// the running program's /proc/PID/maps. And what is missing is said in words.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The libraries of the terminal, of printing and of drawing.
const std::vector<std::string> kTerminalPrintingDrawing = {
    "libncursesw", "libtinfo", "libcups", "libcairo", "libfontconfig", "libqpdf"};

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

  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    // The commands write their calendars themselves: libical is only the tests' reader.
    for (const std::string& name : loaded) {
      EXPECT_FALSE(name.starts_with("libical")) << name << " is loaded";
    }
  }
}

// The files a running process maps.
std::string Maps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Whether some row of the screen shows the text.
bool Shows(const testing::PtyTerminal& terminal, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (terminal.RowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Through the menus to the list of all birthdays of drive A:'s database on the printer, until
// the list is printed ("Hit <Enter>") or a failure ended it ("Hit any key to return to system").
bool PrintBirthdays(testing::PtyTerminal& terminal) {
  const auto sendWhenShown = [&](std::string_view text, std::string_view keys) {
    if (!terminal.WaitFor([&] { return Shows(terminal, text); })) return false;
    terminal.Settle(std::chrono::milliseconds(20));
    terminal.Send(keys);
    return true;
  };
  return sendWhenShown("Where is the PAF database located?", "\r") &&  // 1.  A:
         sendWhenShown("What is the location of the output?", "2") &&  // 2.  Printer
         sendWhenShown("Generate list for", "1") &&                    // 1.  All birthdays
         terminal.WaitFor([&] {
           return Shows(terminal, "Hit <Enter>") || Shows(terminal, "Hit any key to return");
         });
}

TEST_F(LoadedLibrariesTest, TheInteractiveProgramMapsPrintingOnlyOnceItPrints) {
  const std::vector<std::string> printing = {"libcups", "libcairo", "libfontconfig", "libqpdf"};
  testing::PtyTerminal terminal;
  terminal.Start({QUILLMARK_BINARY, "--drive", "A=" + (root_ / "paf").string(), "--printer",
                  (root_ / "printer.txt").string()});
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.ScreenContains("Where is the PAF database located?"); }));
  std::string maps = Maps(terminal.Pid());
  // The terminal program itself, not the quillmark it replaced.
  EXPECT_NE(maps.find("quillmark-terminal"), std::string::npos);
  EXPECT_NE(maps.find("libncursesw"), std::string::npos);
  EXPECT_EQ(maps.find("libical"), std::string::npos) << maps;
  for (const std::string& library : printing) {
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
  }
  ASSERT_TRUE(PrintBirthdays(terminal));
  ASSERT_TRUE(Shows(terminal, "Hit <Enter>"));
  maps = Maps(terminal.Pid());
  EXPECT_NE(maps.find("quillmark-printing.so"), std::string::npos);
  EXPECT_NE(maps.find("libcups"), std::string::npos);
  EXPECT_EQ(maps.find("libical"), std::string::npos);
  terminal.Signal(SIGTERM);
  EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM);
  EXPECT_NE(ReadFile(root_ / "printer.txt").find("30 Dec 1948"), std::string::npos);
}

// The program without its printing module: it runs, and printing ends the run as a printer
// that cannot be reached does, with the reason once the terminal is given back.
TEST_F(LoadedLibrariesTest, PrintingWithoutItsModuleSaysWhy) {
  const fs::path program = root_ / "program";
  fs::create_directories(program / "bin");
  fs::create_directories(program / "libexec" / "quillmark");
  fs::copy_file(QUILLMARK_BINARY, program / "bin" / "quillmark");
  fs::copy_file(QUILLMARK_TERMINAL_PROGRAM,
                program / "libexec" / "quillmark" / "quillmark-terminal");
  testing::PtyTerminal terminal;
  terminal.Start({(program / "bin" / "quillmark").string(), "--drive",
                  "A=" + (root_ / "paf").string(), "--printer", (root_ / "printer.txt").string()});
  ASSERT_TRUE(PrintBirthdays(terminal));
  ASSERT_TRUE(Shows(terminal, "Device unavailable")) << terminal.RowText(2);
  terminal.Send("x");
  EXPECT_EQ(terminal.WaitForExit(), 1);
  EXPECT_TRUE(Shows(terminal, "quillmark: cannot print: ")) << terminal.RowText(1);
  EXPECT_TRUE(Shows(terminal, "quillmark-printing.so"));
  EXPECT_FALSE(fs::exists(root_ / "printer.txt"));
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
