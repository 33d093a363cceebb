// build/quillmark itself: the host options, a standard input that is no terminal, the
// terminal given back when the program is told to end, and the commands' words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

// Each command-line test passes its arguments to RunWithoutTerminal, which forks the program,
// reads both output pipes to their end, reaps the child and returns an Outcome to check. The
// SIGTERM test instead runs the program in a pseudo-terminal, because it needs a screen and
// terminal modes to look at. A status still at -1 means the pipes could not be made, and no
// expectation accepts it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  // Ends at end of file (0) or on an error (-1), and keeps zero bytes because the length is passed
  // to append.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// Runs the program with standard input from /dev/null, collecting what it writes.
Outcome RunWithoutTerminal(std::vector<std::string> arguments) {
  // The path goes first because execv below takes argv[0] as the file to run. The vector is a
  // copy, so a caller's table of cases stays as it was.
  arguments.insert(arguments.begin(), QUILLMARK_BINARY);
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    // These pointers lead into the strings of arguments, which must not change before execv.
    std::vector<char*> argv;
    for (auto& each : arguments) argv.push_back(each.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome outcome;
  // Reading ends only when no process holds the writing end, which is why the parent has closed
  // its own copies.
  outcome.out = ReadAll(out[0]);
  outcome.err = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A signal is reported as a shell does it: SIGTERM, 15, gives 143. A failed execv shows as 127.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(QuillmarkBinaryTest, BadOptionsSayWhyAndPointToHelp) {
  struct Case {
    std::vector<std::string> arguments;
    std::string reason;
  };
  // The two directory cases differ: one path does not exist, the other exists but is a regular
  // file.
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--drive"}, "option '--drive' requires an argument"},
      {{"--drive", "C=/no/such/directory/here"}, "no such directory"},
      {{"--drive", "C=/etc/passwd"}, "--drive C=/etc/passwd: not a directory"},
      {{"extra"}, "unexpected argument 'extra'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const Outcome outcome = RunWithoutTerminal(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    // rfind from position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(outcome.err.rfind("quillmark: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("\nTry 'quillmark --help' for more information.\n"))
        << outcome.err;
    // One line for the reason and one for the pointer to help.
    EXPECT_EQ(Lines(outcome.err), 2) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(QuillmarkBinaryTest, HelpAndVersion) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const Outcome help = RunWithoutTerminal({option});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: quillmark", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("quillmark export|upcoming|calendar [OPTION]... DIR|GEDFILE\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("Drive A: is the directory Quillmark is started in"),
              std::string::npos);
    EXPECT_NE(help.out.find("--printer-raw"), std::string::npos);
    // Every command, and where its own help is.
    for (const char* command :
         {"\n  export DIR|GEDFILE ", "\n  upcoming DIR|GEDFILE ", "\n  calendar DIR|GEDFILE "}) {
      EXPECT_NE(help.out.find(command), std::string::npos) << command;
    }
    EXPECT_NE(help.out.find("'quillmark COMMAND --help'"), std::string::npos);
  }
  for (const char* command : {"export", "upcoming", "calendar"}) {
    SCOPED_TRACE(command);
    const Outcome help = RunWithoutTerminal({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("Usage: quillmark ") + command, 0), 0u) << help.out;
  }
  for (const char* option : {"--version", "-V"}) {
    SCOPED_TRACE(option);
    const Outcome version = RunWithoutTerminal({option});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("quillmark ", 0), 0u);
  }
}

// The commands find their catalogs beside the executables, in the build tree as when installed,
// and write their words in the language of the locale; the calendar runs from libexec/.
TEST(QuillmarkBinaryTest, CommandsWriteTheWordsOfTheLocale) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quillmark-words-" + std::to_string(::getpid()));
  WritePafDatabase(ParseDescription("individual 1: Anna /Alt/; born 29 Feb 1948\n"), root / "paf");
  const std::string database = (root / "paf").string();
  const std::string pdf = (root / "calendar.pdf").string();
  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved != nullptr ? saved : "";
  ::unsetenv("LANGUAGE");
  const struct {
    const char* locale;
    const char* line;
    const char* title;
  } cases[] = {
      {"de_DE.UTF-8", "So 28 Feb 2027  Anna ALT wird 79 (29. Feb)\n", "Quillmark-Kalender 2027"},
      {"C", "Sun 28 Feb 2027  Anna ALT turns 79 (29 Feb)\n", "Quillmark calendar 2027"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(RunWithoutTerminal({"upcoming", "--from", "2027-02-28", "--days", "1", database}).out,
              c.line);
    ASSERT_EQ(RunWithoutTerminal({"calendar", "--year", "2027", "-o", pdf, database}).status, 0);
    std::ifstream file(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(bytes.find(std::string("/Title (") + c.title + ")"), std::string::npos);
  }
  if (saved != nullptr) {
    ::setenv("LC_ALL", before.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
  std::filesystem::remove_all(root);
}

TEST(QuillmarkBinaryTest, StandardInputMustBeATerminal) {
  const Outcome outcome = RunWithoutTerminal({});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(Lines(outcome.err), 1) << outcome.err;
  EXPECT_NE(outcome.err.find("not a terminal"), std::string::npos);
}

TEST(QuillmarkBinaryTest, SigtermGivesTheTerminalBack) {
  testing::PtyTerminal terminal;
  terminal.Start({QUILLMARK_BINARY, "--drive", "C=/tmp"});
  // The signal must come after the program has taken over the screen, or there would be nothing to
  // give back.
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.AltScreen(); }));
  terminal.Settle(std::chrono::milliseconds(200));
  EXPECT_EQ(terminal.MouseMode(), VTERM_PROP_MOUSE_MOVE);
  terminal.Signal(SIGTERM);
  EXPECT_EQ(terminal.WaitForExit(), 128 + SIGTERM);
  EXPECT_FALSE(terminal.AltScreen());
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.MouseMode(), VTERM_PROP_MOUSE_NONE);
  // Echo is on again, so a shell would show what is typed.
  EXPECT_TRUE(terminal.Modes().c_lflag & ECHO);
}

}  // namespace
}  // namespace qm
