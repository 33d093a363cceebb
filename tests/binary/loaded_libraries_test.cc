// Each front end loads what it uses: quillmark answering its options and running the commands
// maps no terminal, printing or drawing library in any process, and the interactive program
// maps no calendar library, and the printing and drawing ones only once it prints. Read from the
// dynamic loader's own account of every process (LD_DEBUG=files, a file per process) and from
// the running program's /proc/PID/maps. And what is missing is said in words.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/private_cupsd.h"
#include "tests/support/pty_terminal.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::PrivateCupsd;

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
  std::set<std::string> LoadedBy(const std::vector<std::string>& arguments, int& status,
                                 const std::string& binary = QUILLMARK_BINARY) {
    const fs::path loader = root_ / "loader";
    fs::remove_all(loader);
    fs::create_directories(loader);
    std::vector<std::string> argv = {binary};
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

// The printer file's module draws with cairo; only a queue's brings the CUPS client.
TEST_F(LoadedLibrariesTest, TheInteractiveProgramMapsPrintingOnlyOnceItPrints) {
  const std::string cupsdProgram = PrivateCupsd::FindCupsd();
  if (cupsdProgram.empty()) GTEST_SKIP() << "cupsd not found (Debian package cups-daemon)";
  PrivateCupsd cupsd({{"kitchen"}}, "kitchen");
  ASSERT_EQ(cupsd.Start(cupsdProgram), "");
  const std::vector<std::string> printing = {
      "libcups",          "libcairo", "libfontconfig", "libqpdf", "quillmark-printing.so",
      "quillmark-cups.so"};
  struct Case {
    std::string printer;
    std::vector<std::string> mapped;
    std::vector<std::string> notMapped;
  };
  // (qpdf, which joins a PDF file's reports, brings GnuTLS for its own crypto: the CUPS client
  // is what a file printer never maps.)
  const Case cases[] = {
      {(root_ / "printer.txt").string(),
       {"quillmark-printing.so"},
       {"libcups", "quillmark-cups.so"}},
      {(root_ / "printer.pdf").string(),
       {"quillmark-printing.so", "libcairo", "libfontconfig", "libqpdf"},
       {"libcups", "quillmark-cups.so"}},
      {"kitchen", {"quillmark-cups.so", "libcups", "libcairo"}, {"quillmark-printing.so"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    testing::PtyTerminal terminal;
    terminal.Start(
        {QUILLMARK_BINARY, "--drive", "A=" + (root_ / "paf").string(), "--printer", c.printer},
        "xterm-256color", {"LC_ALL=C.UTF-8", "CUPS_SERVER=" + cupsd.socketPath()});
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
    ASSERT_TRUE(Shows(terminal, "Hit <Enter>")) << terminal.RowText(24);
    maps = Maps(terminal.Pid());
    for (const std::string& library : c.mapped) {
      EXPECT_NE(maps.find(library), std::string::npos) << library << " is not mapped";
    }
    for (const std::string& library : c.notMapped) {
      EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped";
    }
    EXPECT_EQ(maps.find("libical"), std::string::npos);
    terminal.Signal(SIGTERM);
    EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM);
  }
  EXPECT_NE(ReadFile(root_ / "printer.txt").find("30 Dec 1948"), std::string::npos);
  EXPECT_TRUE(ReadFile(root_ / "printer.pdf").starts_with("%PDF-"));
  EXPECT_NE(cupsd.Output("kitchen").find("%PDF-"), std::string::npos);
}

// A copy of the program's executables under directory, as installed: bin/quillmark and its own
// directory libexec/quillmark/ with the terminal program.
void CopyProgram(const fs::path& directory) {
  fs::create_directories(directory / "bin");
  fs::create_directories(directory / "libexec" / "quillmark");
  fs::copy_file(QUILLMARK_BINARY, directory / "bin" / "quillmark");
  fs::copy_file(QUILLMARK_TERMINAL_PROGRAM,
                directory / "libexec" / "quillmark" / "quillmark-terminal");
}

// The program with a printing module that cannot be loaded: it runs, and printing ends the run
// as a printer that cannot be reached does, with the reason once the terminal is given back. A
// module cut short would be mapped past its end and kill the program with SIGBUS at its first
// use; one without the execute bit, as a package installs it, is loaded.
TEST_F(LoadedLibrariesTest, PrintingWithABrokenModuleSaysWhy) {
  const std::string module = ReadFile(QUILLMARK_PRINTING_MODULE);
  struct Case {
    const char* name;
    size_t length;  // of the module copied; npos for no module
    const char* reason;
  };
  const Case cases[] = {
      {"missing", std::string::npos, "No such file or directory"},
      {"cut in half", module.size() / 2, "is cut short"},
      {"cut at its end", module.size() - 100, "is cut short"},
      {"read-only", module.size(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path program = root_ / "program";
    fs::remove_all(program);
    fs::remove(root_ / "printer.txt");
    CopyProgram(program);
    const fs::path copied = program / "libexec" / "quillmark" / "quillmark-printing.so";
    if (c.length != std::string::npos) {
      std::ofstream(copied, std::ios::binary)
          .write(module.data(), static_cast<std::streamsize>(c.length));
      fs::permissions(copied,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    testing::PtyTerminal terminal;
    terminal.Start({(program / "bin" / "quillmark").string(), "--drive",
                    "A=" + (root_ / "paf").string(), "--printer",
                    (root_ / "printer.txt").string()});
    ASSERT_TRUE(PrintBirthdays(terminal));
    if (*c.reason == 0) {
      EXPECT_TRUE(Shows(terminal, "Hit <Enter>")) << terminal.RowText(2);
      terminal.Signal(SIGTERM);
      EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM);
      EXPECT_NE(ReadFile(root_ / "printer.txt").find("30 Dec 1948"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(Shows(terminal, "Device unavailable")) << terminal.RowText(2);
    terminal.Send("x");
    EXPECT_EQ(terminal.WaitForExit(), 1);
    // The reason's line, wrapped over the rows it fills.
    std::string rows;
    for (int row = 1; row <= 25; ++row) rows += terminal.RowText(row);
    const size_t reason = rows.find("quillmark: cannot ");
    ASSERT_NE(reason, std::string::npos) << rows;
    EXPECT_NE(rows.find("quillmark-printing.so: ", reason), std::string::npos) << rows;
    EXPECT_NE(rows.find(c.reason, reason), std::string::npos) << rows;
    EXPECT_FALSE(fs::exists(root_ / "printer.txt"));
  }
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

// The program as installed (cmake --install, or the Debian package), named by
// QUILLMARK_INSTALLED_BINARY: the build's install rules give the printing module the modes a
// shared object gets there, and the program prints from it on a queue, into a PDF file and into
// a plain file, interactively and as the wall calendar.
TEST_F(LoadedLibrariesTest, TheInstalledProgramPrints) {
  const char* installed = ::getenv("QUILLMARK_INSTALLED_BINARY");
  if (installed == nullptr || *installed == 0) {
    GTEST_SKIP() << "QUILLMARK_INSTALLED_BINARY names no installed quillmark";
  }
  const std::string program = PrivateCupsd::FindCupsd();
  ASSERT_NE(program, "") << "cupsd not found (Debian package cups-daemon)";
  PrivateCupsd cupsd({{"kitchen"}}, "kitchen");
  ASSERT_EQ(cupsd.Start(program), "");

  for (const std::string& printer :
       {(root_ / "list.pdf").string(), (root_ / "list.txt").string(), std::string("kitchen")}) {
    SCOPED_TRACE(printer);
    testing::PtyTerminal terminal;
    terminal.Start({installed, "--drive", "A=" + (root_ / "paf").string(), "--printer", printer},
                   "xterm-256color", {"LC_ALL=C.UTF-8", "CUPS_SERVER=" + cupsd.socketPath()});
    ASSERT_TRUE(PrintBirthdays(terminal));
    ASSERT_TRUE(Shows(terminal, "Hit <Enter>")) << terminal.RowText(24);
    terminal.Signal(SIGTERM);
    EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM);
  }
  EXPECT_TRUE(ReadFile(root_ / "list.pdf").starts_with("%PDF-"));
  EXPECT_NE(ReadFile(root_ / "list.txt").find("30 Dec 1948"), std::string::npos);
  EXPECT_NE(cupsd.Output("kitchen").find("%PDF-"), std::string::npos);

  int status = -1;
  LoadedBy({"calendar", "--year", "2027", "--printer", "kitchen", (root_ / "paf").string()}, status,
           installed);
  EXPECT_EQ(status, 0) << ReadFile(root_ / "err");
  const std::string printed = cupsd.Output("kitchen");
  EXPECT_NE(printed.find("%PDF-", printed.find("%PDF-") + 1), std::string::npos);
}

// The wall calendar draws with cairo, but only printing on a queue loads the CUPS client and
// what it brings (GnuTLS, Kerberos, Avahi, D-Bus), with quillmark-cups.so.
TEST_F(LoadedLibrariesTest, TheCalendarLoadsCupsOnlyToPrintOnAQueue) {
  const std::string program = PrivateCupsd::FindCupsd();
  if (program.empty()) GTEST_SKIP() << "cupsd not found (Debian package cups-daemon)";
  PrivateCupsd cupsd({{"kitchen"}}, "kitchen");
  ASSERT_EQ(cupsd.Start(program), "");
  const std::string database = (root_ / "paf").string();
  const std::string file = (root_ / "calendar.pdf").string();
  struct Case {
    std::vector<std::string> arguments;
    bool printsOnQueue;
  };
  const Case cases[] = {
      {{"calendar", "--year", "2027", "-o", file, database}, false},
      {{"calendar", "--year", "2027", "--printer", "kitchen", database}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[3]);
    int status = -1;
    const std::set<std::string> loaded = LoadedBy(c.arguments, status);
    EXPECT_EQ(status, 0) << ReadFile(root_ / "err");
    EXPECT_TRUE(loaded.contains("libcairo.so.2")) << Listed(loaded);
    for (const char* library : {"libcups.so.2", "libgnutls.so.30", "quillmark-cups.so"}) {
      EXPECT_EQ(loaded.contains(library), c.printsOnQueue) << library << ": " << Listed(loaded);
    }
  }
  EXPECT_TRUE(ReadFile(file).starts_with("%PDF-"));
  EXPECT_NE(cupsd.Output("kitchen").find("%PDF-"), std::string::npos);
}

// Where /proc is not mounted (a container, a chroot), the program's own files are found from
// the path it was started by: the wall calendar's executable, and the printing module that the
// interactive program loads. Run in a mount namespace of its own with an empty /proc.
TEST_F(LoadedLibrariesTest, WithoutProcTheProgramFindsItsOwnFiles) {
  const std::vector<std::string> withoutProc = {"/usr/bin/unshare",
                                                "--mount",
                                                "--propagation",
                                                "private",
                                                "--",
                                                "sh",
                                                "-c",
                                                "mount -t tmpfs none /proc && exec \"$0\" \"$@\"",
                                                QUILLMARK_BINARY};
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' run-time library needs /proc";
#endif
  if (std::system("unshare --mount true 2>/dev/null") != 0) {
    GTEST_SKIP() << "no mount namespace here (unshare needs root)";
  }
  const std::string database = (root_ / "paf").string();
  std::vector<std::string> calendar = withoutProc;
  for (const char* argument : {"calendar", "--year", "2027", "-o"}) calendar.emplace_back(argument);
  calendar.push_back((root_ / "calendar.pdf").string());
  calendar.push_back(database);
  std::string command;
  for (const std::string& argument : calendar) command += "'" + argument + "' ";
  EXPECT_EQ(std::system((command + "2>" + (root_ / "err").string()).c_str()), 0)
      << ReadFile(root_ / "err");
  EXPECT_TRUE(ReadFile(root_ / "calendar.pdf").starts_with("%PDF-"));

  std::vector<std::string> interactive = withoutProc;
  for (const std::string& argument : {std::string("--drive"), "A=" + database,
                                      std::string("--printer"), (root_ / "printer.txt").string()}) {
    interactive.push_back(argument);
  }
  testing::PtyTerminal terminal;
  terminal.Start(interactive);
  ASSERT_TRUE(PrintBirthdays(terminal));
  EXPECT_TRUE(Shows(terminal, "Hit <Enter>")) << terminal.RowText(24);
  terminal.Signal(SIGTERM);
  terminal.WaitForExit();
  EXPECT_NE(ReadFile(root_ / "printer.txt").find("30 Dec 1948"), std::string::npos);
}

// What nm says of a shared object's dynamic symbols (defined or undefined ones), demangled.
std::string DynamicSymbols(const std::string& path, const char* which) {
  std::string text;
  const std::string command = std::string("nm -DC ") + which + " '" + path + "'";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const size_t length = std::fread(buffer, 1, sizeof buffer, pipe))
      text.append(buffer, length);
    ::pclose(pipe);
  }
  return text;
}

// A printing module holds no copy of the host-common code with its state (the list of
// unfinished files that a signal handler removes): it uses the loading program's.
TEST_F(LoadedLibrariesTest, APrintingModuleUsesTheProgramsOwnState) {
  const fs::path directory = fs::path(QUILLMARK_PRINTING_MODULE).parent_path();
  const std::string program = (directory / "quillmark-terminal").string();
  ASSERT_NE(DynamicSymbols(program, "--defined-only").find("qm::RemoveUnfinishedFiles()"),
            std::string::npos);
  for (const char* module : {"quillmark-printing.so", "quillmark-cups.so"}) {
    SCOPED_TRACE(module);
    const std::string path = (directory / module).string();
    const std::string defined = DynamicSymbols(path, "--defined-only");
    ASSERT_NE(defined.find("Quillmark"), std::string::npos) << "no entry point: " << defined;
    EXPECT_EQ(defined.find("qm::ReplacingFile::Open("), std::string::npos);
    EXPECT_EQ(defined.find("qm::RemoveUnfinishedFiles"), std::string::npos);
  }
  EXPECT_NE(DynamicSymbols((directory / "quillmark-printing.so").string(), "--undefined-only")
                .find("qm::ReplacingFile::Open"),
            std::string::npos);
}

}  // namespace
}  // namespace qm
