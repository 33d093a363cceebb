// One run of build/quillmark for a fault test: started through fault_launcher in an 80 x 25
// pseudo-terminal, over a database (drive A:) and an output directory (drive B:) of its own in a
// fresh temporary tree; waits on what the screen shows; and the checks that every fault test
// ends with: the terminal given back, the database's files byte for byte as they were written.
// The faults themselves (permissions, limits, signals, sizes, bad files) are the tests' own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tools/paf_writer.h"

namespace qm::testing {

// Generous, so that the same tests hold under the sanitizers: a wait ends as soon as the screen
// shows what it waits for.
inline constexpr std::chrono::milliseconds kScreenWait = std::chrono::seconds(30);

struct Launch {
  // As the user "nobody" when the tests run as root, so that file permissions hold.
  bool unprivileged = false;
  // No file the program writes grows past this many bytes, as under `ulimit -f`; 0 for no limit.
  long long fileSizeLimit = 0;
  // Run as the child of a session leader that keeps SIGHUP to itself, as some shells do: a
  // hang-up reaches the program only as the end of its terminal.
  bool underShell = false;
  // The --printer setting; "" for a file PRINTER.TXT in the temporary tree.
  std::string printer;
  std::vector<std::string> environment;  // more "NAME=value" pairs
  std::string term = "xterm-256color";
  // A file that standard output goes to instead of the terminal; "" for the terminal.
  std::string standardOutput;
};

class FaultRun {
 public:
  FaultRun();
  ~FaultRun();
  FaultRun(const FaultRun&) = delete;
  FaultRun& operator=(const FaultRun&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Why a program run as "nobody" (Launch::unprivileged under root) cannot reach the run's tree,
  // or "" where it can; such a test skips with it.
  std::string WhyNobodyCannotRun() const;
  // The path of build/quillmark as "nobody" may run it: under root a copy in the run's tree,
  // with the programs it runs beside it as in the build; else the build's own.
  std::string ProgramForNobody();
  const std::filesystem::path& database() const { return database_; }  // drive A:
  const std::filesystem::path& output() const { return output_; }      // drive B:, 0777

  // Writes the database's three files and notes them as the files that must stay unchanged.
  void WriteDatabase(const SampleDatabase& database);
  void WriteDatabase(std::string_view description);
  void WriteDatabaseFiles(const PafFiles& files);
  // Notes the database directory's files as they are now, as the files that must stay so.
  void NoteDatabase();

  // Gives a file or directory of the tree the mode; the tree's own modes come back at the end.
  void SetMode(const std::filesystem::path& path, std::filesystem::perms mode);

  void Start(const Launch& launch = {});
  pid_t Pid() const { return terminal.Pid(); }

  // Sends the keys once the row shows the text; adds a failure and returns false when it never
  // does.
  bool At(int row, std::string_view text, std::string_view keys);
  // The failure's line, with "Hit any key to return to system" on the row below it.
  bool ShowsFailure(std::string_view message) const;
  // Waits for the failure's lines, answers with a key, expects exit status 1, the terminal
  // given back and the message said again on it, as "quillmark: MESSAGE: WHAT FAILED", or as
  // "quillmark: DETAIL" when the detail is given.
  void ExpectFailure(std::string_view message, std::string_view detail = {});
  void ExpectExit(int status);
  // Mouse reporting off, the cursor shown, out of the alternate screen, echo and line input on.
  void ExpectTerminalBack();
  // Every file of the database directory holds what WriteDatabase wrote; no file came or went.
  // The end of the run checks it too, unless it was checked already.
  void ExpectDatabaseUnchanged();

  // Every file and directory of the temporary tree, as paths relative to its root.
  std::set<std::string> Tree() const;

  // The rows of the screen, 1 to 25, as text.
  std::vector<std::string> Screen() const;

  PtyTerminal terminal;

 private:
  std::map<std::string, std::string> ReadDatabase() const;

  std::filesystem::path root_;
  std::filesystem::path database_;
  std::filesystem::path output_;
  std::map<std::string, std::string> databaseFiles_;
  bool databaseChecked_ = false;
  std::vector<std::pair<std::filesystem::path, std::filesystem::perms>> modes_;
};

}  // namespace qm::testing
