// build/quillmark export driven into the faults of its output: a FIFO that nobody reads, a file
// size limit, a signal in the middle of the write, a name as long as the file system allows, an
// address-space limit, a full standard output, and outputs that are the database's own files
// by another name. Each run checks the message and status, that an earlier output is kept
// unless the export completed, that no temporary file is left beside it, and (FaultRun, at its
// end) that the database's files are exactly as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tests/faults/fault_steps.h"
#include "tests/support/test_files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using namespace testing;

constexpr const char* kOldOutput = "the calendar of an earlier export\n";

struct Limits {
  long long fileSize = 0;   // bytes, as ulimit -f; 0 for none
  long long memory = 0;     // bytes of address space, as ulimit -v; 0 for none
  long long processes = 0;  // processes and threads of the user "nobody", as ulimit -u; 0 none
  // With processes, the program as "nobody" may run it (FaultRun::ProgramForNobody).
  std::string program = QUILLMARK_BINARY;
};

struct ExportResult {
  int status = -1;  // the exit status, or 128 + the signal that ended the command
  std::string out;
  std::string err;
};

// Reads a descriptor to its end into text, without blocking the caller's loop.
bool Drain(int fd, std::string& text) {
  char buffer[65536];
  const ssize_t length = ::read(fd, buffer, sizeof buffer);
  if (length > 0) text.append(buffer, static_cast<size_t>(length));
  return length != 0 && !(length < 0 && errno != EAGAIN && errno != EINTR);
}

// Runs `quillmark export ARGUMENTS` through fault_launcher, with standard output and error
// read by the test (or standard output on the file given). during, if given, is called every
// few milliseconds while the command runs, with its process id; it returns true once it has done
// its part.
ExportResult RunExport(const std::vector<std::string>& arguments, const Limits& limits = {},
                       const std::function<bool(pid_t)>& during = {},
                       const std::string& standardOutput = "") {
  std::vector<std::string> argv = {FAULT_LAUNCHER};
  if (limits.fileSize > 0)
    argv.insert(argv.end(), {"--file-size-limit", std::to_string(limits.fileSize)});
  if (limits.memory > 0) argv.insert(argv.end(), {"--memory-limit", std::to_string(limits.memory)});
  if (limits.processes > 0) {
    argv.insert(argv.end(),
                {"--unprivileged", "--process-limit", std::to_string(limits.processes)});
  }
  argv.insert(argv.end(), {"--", limits.program, "export"});
  argv.insert(argv.end(), arguments.begin(), arguments.end());

  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(err, O_CLOEXEC | O_NONBLOCK) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (standardOutput == "closed") {
      ::close(STDOUT_FILENO);
    } else if (!standardOutput.empty()) {
      const int fd = ::open(standardOutput.c_str(), O_WRONLY | O_CLOEXEC);
      ::dup2(fd, STDOUT_FILENO);
    } else {
      ::dup2(out[1], STDOUT_FILENO);
    }
    ::dup2(err[1], STDERR_FILENO);
    // The test runner may have some of these ignored or blocked; the command gets them as a
    // shell would give them.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> args;
    for (std::string& each : argv) args.push_back(each.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ExportResult result;
  bool done = !during;
  bool outOpen = true, errOpen = true;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kScreenWait;
  for (;;) {
    if (!done) done = during(pid);
    pollfd watch[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    ::poll(watch, 2, 2);
    if (outOpen) outOpen = Drain(out[0], result.out);
    if (errOpen) errOpen = Drain(err[0], result.err);
    if (!outOpen && !errOpen && ::waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the command has not ended";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The files beside the output that are no part of the tree as FaultRun made it.
std::vector<std::string> Temporaries(const fs::path& directory) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with(".quillmark")) {
      found.push_back(entry.path().filename().string());
    }
  }
  return found;
}

// The size of the new file that the command at pid writes beside its output in directory: an
// unnamed one ("#INODE (deleted)" to /proc), or the named one where the file system makes no
// unnamed files; -1 while it has none open.
long long NewFileSize(pid_t pid, const fs::path& directory) {
  std::error_code error;
  const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : fs::directory_iterator(descriptors, error)) {
    std::error_code unread;
    const fs::path file = fs::read_symlink(entry.path(), unread);
    if (unread || file.parent_path() != directory) continue;
    const std::string name = file.filename().string();
    if (!name.starts_with("#") && !name.starts_with(".quillmark")) continue;
    struct stat status {};
    if (::stat(entry.path().c_str(), &status) == 0) return status.st_size;
  }
  return -1;
}

std::vector<std::string> LargeExport(const fs::path& output, const FaultRun& run) {
  return {"--years", "100", "-o", output.string(), run.database().string()};
}

TEST(ExportFaultTest, AFifoWithoutAReaderIsUnavailableAtOnce) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  const fs::path fifo = run.output() / "calendar.ics";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const auto start = std::chrono::steady_clock::now();
  const ExportResult result = RunExport({"-o", fifo.string(), run.database().string()});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quillmark: " + fifo.string() + ": Device unavailable\n");
  EXPECT_TRUE(Temporaries(run.output()).empty());

  // With a reader it gets all of the calendar.
  const ExportResult expected = RunExport({"--format", "csv", run.database().string()});
  std::string received;
  int reader = -1;
  const ExportResult read =
      RunExport({"--format", "csv", "-o", fifo.string(), run.database().string()}, {}, [&](pid_t) {
        if (reader < 0) reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return false;  // keeps reading
      });
  ASSERT_GE(reader, 0);
  while (Drain(reader, received)) {
  }
  ::close(reader);
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(received, expected.out);
}

// A GEDCOM file large enough to be read in parts, and its entries many enough to be written on
// several threads, exported where no thread can be started: the same bytes as with threads.
TEST(ExportFaultTest, WithoutThreadsALargeGedcomFileGivesTheSameExport) {
  FaultRun run;
  // No thread for the user "nobody", whom root runs the program as.
  if (const std::string why = run.WhyNobodyCannotRun(); !why.empty()) GTEST_SKIP() << why;
  std::string tree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
  for (int i = 1; i <= 40000; ++i) {
    const std::string n = std::to_string(i);
    tree += "0 @I" + n + "@ INDI\n1 NAME Anna" + n + " /M\xC3\xBCller/\n1 BIRT\n2 DATE " +
            std::to_string(i % 28 + 1) + " MAR " + std::to_string(1800 + i % 200) + "\n1 NOTE " +
            std::string(400, 'n') + "\n";
  }
  tree += "0 TRLR\n";
  const fs::path file = run.output() / "large.ged";
  WriteTestFile(file, tree);
  ASSERT_GE(fs::file_size(file), 16u << 20);
  // Standard output on a file: the test's pipe would fill long before the command ended.
  const fs::path written = run.output() / "written";
  auto exportWith = [&](const char* format, const Limits& limits) {
    WriteTestFile(written, "");
    fs::permissions(written, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                 ~fs::perms::others_exec);
    ExportResult result = RunExport(
        {"--format", format, "--list", "birthdays", "--from", "2026-12-22", file.string()}, limits,
        {}, written.string());
    result.out = ReadTestFile(written);
    return result;
  };
  for (const char* format : {"csv", "ics"}) {
    SCOPED_TRACE(format);
    const ExportResult threads = exportWith(format, {});
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer checks from a thread of its own, which the limit does not let it start.
    const std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    ::setenv("ASAN_OPTIONS", (options + ":detect_leaks=0").c_str(), 1);
#endif
    const ExportResult none =
        exportWith(format, {.processes = 1, .program = run.ProgramForNobody()});
#if defined(__SANITIZE_ADDRESS__)
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
    EXPECT_EQ(threads.status, 0) << threads.err;
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.err, threads.err);
    EXPECT_GT(threads.out.size(), 40000u * 40);
    EXPECT_TRUE(none.out == threads.out);
  }
}

TEST(ExportFaultTest, AFileSizeLimitIsADiskFullThatKeepsTheOldOutput) {
  FaultRun run;
  run.WriteDatabase(LargeDatabase());
  const fs::path output = run.output() / "calendar.ics";
  WriteTestFile(output, kOldOutput);
  const ExportResult result = RunExport(LargeExport(output, run), {.fileSize = 1 << 20});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quillmark: " + output.string() + ": Disk full\n");
  EXPECT_EQ(ReadTestFile(output), kOldOutput);
  EXPECT_TRUE(Temporaries(run.output()).empty());
}

// Each signal that ends a command, once the new file has grown past a megabyte: the command
// ends as that signal, the new file is gone, the old one kept.
TEST(ExportFaultTest, AnEndingSignalMidWriteRemovesTheNewFile) {
  FaultRun run;
  run.WriteDatabase(LargeDatabase());
  const fs::path output = run.output() / "calendar.ics";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN + 1}) {
    SCOPED_TRACE(::strsignal(signal));
    WriteTestFile(output, kOldOutput);
    bool sent = false;
    const ExportResult result = RunExport(LargeExport(output, run), {}, [&](pid_t pid) {
      if (NewFileSize(pid, run.output()) <= (1 << 20)) return false;
      ::kill(pid, signal);
      sent = true;
      return true;
    });
    EXPECT_TRUE(sent) << "the new file never grew past a megabyte";
    EXPECT_EQ(result.status, 128 + signal) << result.err;
    EXPECT_EQ(ReadTestFile(output), kOldOutput);
    EXPECT_TRUE(Temporaries(run.output()).empty());
  }
}

// Names of 249 to 255 bytes: the file system's limit is on the name, and the new file's name
// beside it stays short.
TEST(ExportFaultTest, AnOutputNameAsLongAsTheFileSystemAllows) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  const ExportResult expected = RunExport({"--format", "text", run.database().string()});
  for (const size_t length : {249u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path output = run.output() / (std::string(length - 4, 'n') + ".txt");
    WriteTestFile(output, kOldOutput);
    const ExportResult result =
        RunExport({"--format", "text", "-o", output.string(), run.database().string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadTestFile(output), expected.out);
    EXPECT_TRUE(Temporaries(run.output()).empty());
    fs::remove(output);
  }
  // One byte more is the file system's "Bad file name", and nothing is made.
  const fs::path tooLong = run.output() / std::string(256, 'n');
  const ExportResult result = RunExport({"-o", tooLong.string(), run.database().string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quillmark: " + tooLong.string() + ": Bad file name\n");
  EXPECT_TRUE(fs::is_empty(run.output()));
}

// An address-space limit a little above what the program needs to load and answer --help (found
// by halving, each run a few milliseconds), far below what reading the largest database takes:
// the command says "Out of memory", writes nothing to standard output and leaves no file. The
// limit is fixed from there, so no run reads the whole database, let alone writes its calendar.
TEST(ExportFaultTest, OutOfMemoryIsSaidAndWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
  FaultRun run;
  run.WriteDatabase(LargeDatabase());
  const fs::path output = run.output() / "calendar.ics";
  // KB: below low the program cannot answer --help (the loader fails, or the program does not
  // get to its answer); at high it does.
  long long low = 1 << 10, high = 160 << 10;
  while (high - low > 64) {
    const long long middle = (low + high) / 2;
    (RunExport({"--help"}, {.memory = middle << 10}).status == 0 ? high : low) = middle;
  }
  // What the database's three files alone take in memory (1.7 MB) does not fit in this margin.
  const long long limit = (high << 10) + (2 << 20);
  SCOPED_TRACE(std::to_string(limit >> 10) + " KB of address space");
  for (const bool toFile : {true, false}) {
    SCOPED_TRACE(toFile ? "-o calendar.ics" : "standard output");
    const std::vector<std::string> arguments =
        toFile ? LargeExport(output, run)
               : std::vector<std::string>{"--years", "100", run.database().string()};
    const ExportResult result = RunExport(arguments, {.memory = limit});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillmark: Out of memory\n");
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(Temporaries(run.output()).empty());
  }
}

TEST(ExportFaultTest, AFullStandardOutputIsADiskFull) {
  FaultRun run;
  run.WriteDatabase(SmallDatabase());
  const ExportResult result = RunExport({run.database().string()}, {}, {}, "/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quillmark: standard output: Disk full\n");
  const ExportResult closed = RunExport({run.database().string()}, {}, {}, "closed");
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err,
            "quillmark: standard output is closed: nothing was written (give --output FILE)\n");
}

// An output that is one of the database's files, by another name or through links, or a name
// in the database directory that the program would take for one of them: refused before
// anything is written.
TEST(ExportFaultTest, AnOutputThatIsTheDatabaseIsRefused) {
  struct Case {
    const char* name;
    std::function<fs::path(const FaultRun&)> output;
  };
  const Case cases[] = {
      {"the file itself", [](const FaultRun& run) { return run.database() / "INDIV2.DAT"; }},
      {"its name in other letters",
       [](const FaultRun& run) { return run.database() / "indiv2.dat"; }},
      {"a name not yet there, through a link to the directory",
       [](const FaultRun& run) {
         fs::create_directory_symlink(run.database(), run.output() / "db");
         return run.output() / "db" / "Name2.Dat";
       }},
      {"a symbolic link to it",
       [](const FaultRun& run) {
         fs::create_symlink(run.database() / "INDIV2.DAT", run.output() / "list.ics");
         return run.output() / "list.ics";
       }},
      {"a link to a link to it",
       [](const FaultRun& run) {
         fs::create_symlink(run.database() / "MARR2.DAT", run.output() / "one");
         fs::create_symlink(run.output() / "one", run.output() / "two.ics");
         return run.output() / "two.ics";
       }},
      {"a hard link to it",
       [](const FaultRun& run) {
         fs::create_hard_link(run.database() / "MARR2.DAT", run.output() / "marriages.csv");
         return run.output() / "marriages.csv";
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    FaultRun run;
    run.WriteDatabase(SmallDatabase());
    const fs::path output = each.output(run);
    const ExportResult result = RunExport({"-o", output.string(), run.database().string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillmark: " + output.string() +
                              ": Permission denied (it is a file of the database being read)\n");
    EXPECT_TRUE(Temporaries(run.output()).empty());
    EXPECT_TRUE(Temporaries(run.database()).empty());
    run.ExpectDatabaseUnchanged();
  }
}

// Standard output that the shell opened on one of the database's files (1<> DIR/INDIV2.DAT, or
// a hard link to one elsewhere): refused before anything is written.
TEST(ExportFaultTest, AStandardOutputThatIsTheDatabaseIsRefused) {
  const std::pair<const char*, std::function<fs::path(const FaultRun&)>> cases[] = {
      {"the file itself", [](const FaultRun& run) { return run.database() / "INDIV2.DAT"; }},
      {"a hard link to it",
       [](const FaultRun& run) {
         fs::create_hard_link(run.database() / "MARR2.DAT", run.output() / "marriages.ics");
         return run.output() / "marriages.ics";
       }},
  };
  for (const auto& [name, standardOutput] : cases) {
    SCOPED_TRACE(name);
    FaultRun run;
    run.WriteDatabase(SmallDatabase());
    const ExportResult result =
        RunExport({run.database().string()}, {}, {}, standardOutput(run).string());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "quillmark: standard output: Permission denied (it is a file of the database being "
              "read)\n");
    run.ExpectDatabaseUnchanged();
  }
}

}  // namespace
}  // namespace qm
