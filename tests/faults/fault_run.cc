// The temporary tree, the launch through fault_launcher and the closing checks of a fault run.
// The tree is open to everyone (0755, the output directory 0777) so that a program run as
// "nobody" reaches it and writes its reports; when the tests run as root, such a program runs
// from a copy of build/quillmark inside the tree, since the build directory may lie where
// "nobody" may not go. A test whose temporary directory nobody may reach says so and skips.
#include "tests/faults/fault_run.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/test_files.h"

namespace qm::testing {

namespace fs = std::filesystem;

namespace {

// On directories the execute bits let others pass through, and on the copied program files they
// let others run them, so one constant serves both.
constexpr fs::perms kOpen = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;

constexpr std::string_view kReturnToSystem = "Hit any key to return to system";

}  // namespace

FaultRun::FaultRun() {
  static std::atomic<int> counter{0};
  // The process id keeps test processes apart and the counter keeps runs within one process apart:
  // the second run of process 4711 gets quillmark-faults-4711-1.
  root_ = fs::temp_directory_path() /
          ("quillmark-faults-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids come round again, so a tree left by a process that died could carry this name, and
  // its files would show up in Tree() and ReadDatabase().
  fs::remove_all(root_);
  database_ = root_ / "PAF";
  output_ = root_ / "OUT";
  fs::create_directories(database_);
  fs::create_directories(output_);
  // Creation modes are cut down by the umask; setting them afterwards makes them exact whatever
  // the umask is.
  fs::permissions(root_, kOpen, fs::perm_options::replace);
  fs::permissions(database_, kOpen, fs::perm_options::replace);
  fs::permissions(output_, fs::perms::all, fs::perm_options::replace);
}

FaultRun::~FaultRun() {
  // Covers tests that never call the check themselves. If no database was noted, the comparison is
  // with an empty map, so the directory must still be empty.
  if (!databaseChecked_) ExpectDatabaseUnchanged();
  std::error_code ignored;
  // Removing a tree needs write and search permission on its directories, which a test may have
  // taken away.
  for (const auto& [path, mode] : modes_) fs::permissions(path, mode, ignored);
  fs::remove_all(root_, ignored);
}

void FaultRun::WriteDatabase(const SampleDatabase& database) {
  WriteDatabaseFiles(BuildPafFiles(database));
}

void FaultRun::WriteDatabase(std::string_view description) {
  WriteDatabase(ParseDescription(description));
}

void FaultRun::WriteDatabaseFiles(const PafFiles& files) {
  WriteTestFile(database_ / "INDIV2.DAT", files.individuals);
  WriteTestFile(database_ / "MARR2.DAT", files.marriages);
  WriteTestFile(database_ / "NAME2.DAT", files.names);
  // The snapshot is read back from disk, so it also takes in whatever else lies in the directory
  // at this moment.
  NoteDatabase();
}

void FaultRun::NoteDatabase() {
  databaseFiles_ = ReadDatabase();
  // A new snapshot makes an earlier check stale, so the destructor has to check again.
  databaseChecked_ = false;
}

void FaultRun::SetMode(const fs::path& path, fs::perms mode) {
  // The old mode must be recorded before the change; ExpectDatabaseUnchanged() and the destructor
  // put it back from this list.
  modes_.emplace_back(path, fs::status(path).permissions());
  fs::permissions(path, mode, fs::perm_options::replace);
}

std::string FaultRun::WhyNobodyCannotRun() const {
  if (::geteuid() != 0) return "";  // the program runs as the caller, who reaches the build
  for (fs::path up = root_.parent_path();; up = up.parent_path()) {
    std::error_code error;
    const fs::perms mode = fs::status(up, error).permissions();
    if (error || (mode & fs::perms::others_exec) == fs::perms::none) {
      return "the user \"nobody\" cannot reach the temporary directory " +
             fs::temp_directory_path().string() + " (" + up.string() +
             " is closed to others): give TMPDIR a directory that others may enter";
    }
    if (up == up.root_path()) return "";
  }
}

std::string FaultRun::ProgramForNobody() {
  if (::geteuid() != 0) return QUILLMARK_BINARY;
  // quillmark and the programs it runs, laid out as in the build tree, in the run's tree that
  // "nobody" may enter: the build may lie where nobody may go (a home directory of 0700).
  const fs::path copy = root_ / "bin" / "quillmark";
  if (fs::exists(copy)) return copy.string();
  std::vector<std::pair<fs::path, fs::path>> copies = {{QUILLMARK_BINARY, copy}};
  const fs::path programDirectory = fs::path(QUILLMARK_TERMINAL_PROGRAM).parent_path();
  for (const auto& entry : fs::directory_iterator(programDirectory)) {
    copies.emplace_back(entry.path(), root_ / "libexec" / "quillmark" / entry.path().filename());
  }
  for (const auto& [from, to] : copies) {
    fs::create_directories(to.parent_path());
    for (fs::path up = to.parent_path(); up != root_; up = up.parent_path()) {
      fs::permissions(up, kOpen, fs::perm_options::replace);
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, kOpen, fs::perm_options::replace);
  }
  return copy.string();
}

void FaultRun::Start(const Launch& launch) {
  const std::string program = launch.unprivileged ? ProgramForNobody() : QUILLMARK_BINARY;
  std::vector<std::string> argv;
  if (!launch.standardOutput.empty()) {
    argv = {"/bin/sh", "-c", "exec \"$@\" >\"$0\"", launch.standardOutput};
  }
  argv.push_back(FAULT_LAUNCHER);
  if (launch.unprivileged) argv.push_back("--unprivileged");
  if (launch.fileSizeLimit > 0) {
    argv.push_back("--file-size-limit");
    argv.push_back(std::to_string(launch.fileSizeLimit));
  }
  if (launch.underShell) argv.push_back("--under-shell");
  const std::string printer =
      launch.printer.empty() ? (root_ / "PRINTER.TXT").string() : launch.printer;
  argv.insert(argv.end(), {"--", program, "--drive", "A=" + database_.string(), "--drive",
                           "B=" + output_.string(), "--printer", printer});
  std::vector<std::string> environment = {"LC_ALL=C.UTF-8"};
  environment.insert(environment.end(), launch.environment.begin(), launch.environment.end());
  terminal.Start(argv, launch.term, environment);
}

bool FaultRun::At(int row, std::string_view text, std::string_view keys) {
  if (!terminal.WaitForText(row, text, kScreenWait)) {
    // A fatal assertion can only be used in a function returning void, so the failure is added by
    // hand and the caller decides whether to go on.
    ADD_FAILURE() << "row " << row << " never showed \"" << text << "\"; it shows \""
                  << terminal.RowText(row) << "\"";
    return false;
  }
  terminal.Send(keys);
  return true;
}

bool FaultRun::ShowsFailure(std::string_view message) const {
  // Starts at 2 because the message is looked for on the row above. Both are compared as prefixes,
  // so text after them does not matter.
  for (int row = 2; row <= 25; ++row) {
    if (terminal.RowText(row).starts_with(kReturnToSystem) &&
        terminal.RowText(row - 1).starts_with(message)) {
      return true;
    }
  }
  return false;
}

void FaultRun::ExpectFailure(std::string_view message, std::string_view detail) {
  const bool shown = terminal.WaitFor([&] { return ShowsFailure(message); }, kScreenWait);
  std::string screen;
  for (const std::string& row : Screen()) screen += row + "\n";
  ASSERT_TRUE(shown) << "no \"" << message << "\" over \"" << kReturnToSystem
                     << "\"; the screen shows:\n"
                     << screen;
  // Waiting for the key: the program has not ended on its own.
  terminal.Settle(std::chrono::milliseconds(50));
  EXPECT_FALSE(terminal.WaitForExit(std::chrono::milliseconds(0)).has_value());
  terminal.Send("x");
  ExpectExit(1);
  // The terminal is back and the screen gone: the message is said again on standard error,
  // with what failed after it, or a printer's failure in its words (the detail given, when
  // given).
  const std::string line = "quillmark: " + std::string(detail.empty() ? message : detail);
  std::string said;
  const bool found = terminal.WaitFor(
      [&] {
        for (const std::string& row : Screen()) {
          if (!row.starts_with("quillmark: ")) continue;
          said = row.substr(0, row.find_last_not_of(' ') + 1);
          if (said == line) return true;
          // A file's failure names its path after the message; a printer's names the printer.
          if (detail.empty() &&
              (said.starts_with(line + ": ") || said.starts_with("quillmark: cannot print"))) {
            return true;
          }
        }
        return false;
      },
      kScreenWait);
  EXPECT_TRUE(found) << "no \"" << line << "\" once the terminal was given back; \"" << said
                     << "\"";
}

void FaultRun::ExpectExit(int status) {
  const std::optional<int> exit = terminal.WaitForExit(kScreenWait);
  // An empty optional differs from every status, so a program that has not ended in time fails
  // here too.
  if (exit != status) {
    // A sanitizer's report, for one, is on the screen.
    std::string screen;
    for (const std::string& row : Screen()) screen += row + "\n";
    ADD_FAILURE() << "exit status " << (exit ? std::to_string(*exit) : "none") << ", expected "
                  << status << "; the screen shows:\n"
                  << screen;
  }
  ExpectTerminalBack();
}

void FaultRun::ExpectTerminalBack() {
  // Without this, a program that never entered the alternate screen would pass the next check.
  EXPECT_TRUE(terminal.SawAltScreen());
  EXPECT_FALSE(terminal.AltScreen());
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.MouseMode(), VTERM_PROP_MOUSE_NONE);
  const termios modes = terminal.Modes();
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ICANON);
}

void FaultRun::ExpectDatabaseUnchanged() {
  // Set first, since the ASSERT below can return early and the destructor would then report the
  // same damage again.
  databaseChecked_ = true;
  std::error_code ignored;
  // Files whose mode a test took away could not be read back otherwise.
  for (const auto& [path, mode] : modes_) fs::permissions(path, mode, ignored);
  modes_.clear();
  const auto now = ReadDatabase();
  // Equal counts, together with every noted name being found below, rule out added files.
  EXPECT_EQ(now.size(), databaseFiles_.size()) << "files came or went in the database directory";
  for (const auto& [name, bytes] : databaseFiles_) {
    SCOPED_TRACE(name);
    const auto found = now.find(name);
    ASSERT_NE(found, now.end()) << "gone";
    // Comparing inside EXPECT_TRUE keeps the files' raw bytes out of the failure message.
    EXPECT_TRUE(found->second == bytes)
        << "changed: " << found->second.size() << " bytes, were " << bytes.size();
  }
}

std::vector<std::string> FaultRun::Screen() const {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(terminal.RowText(row));
  return rows;
}

std::set<std::string> FaultRun::Tree() const {
  std::set<std::string> paths;
  std::error_code error;
  // Directories that may not be entered are skipped, and any other error ends the walk with the
  // paths gathered so far.
  for (auto entry = fs::recursive_directory_iterator(
           root_, fs::directory_options::skip_permission_denied, error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    paths.insert(fs::relative(entry->path(), root_).string());
  }
  return paths;
}

std::map<std::string, std::string> FaultRun::ReadDatabase() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(database_)) {
    // A FIFO, a socket or a link stands for itself: reading a FIFO would wait for a writer.
    const fs::path& path = entry.path();
    // Does not follow links, so a link put in place of a file is noticed even if its target holds
    // the same bytes.
    const fs::file_status status = fs::symlink_status(path);
    std::string& bytes = files[path.filename().string()];
    if (fs::is_symlink(status)) {
      bytes = "(a link to " + fs::read_symlink(path).string() + ")";
    } else if (fs::is_regular_file(status)) {
      bytes = ReadTestFile(path);
    } else {
      // A subdirectory is noted by its type alone; its contents are not compared.
      bytes = "(file type " + std::to_string(static_cast<int>(status.type())) + ")";
    }
  }
  return files;
}

}  // namespace qm::testing
