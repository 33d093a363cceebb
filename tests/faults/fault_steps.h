// What the fault tests share beyond one run: the menus and prompts to wait for, the answers
// played into them, the sample databases, the report's expected size, a pipe standing for the
// printer, a socket file, and the helpers that answer whatever the screen asks or type into a
// stopped program. The cases themselves are in the *_test.cc files beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tools/paf_writer.h"

namespace qm::testing {

inline constexpr std::string_view kBirthdayHeading = "  Date               RIN   Name\r\n";
inline constexpr std::string_view kAnniversaryHeading = "  Date              MRIN   Name\r\n";

// The menus and prompts, as rows of the screen to wait for.
struct Prompt {
  int row;
  std::string_view text;
};
inline constexpr Prompt kLocationMenu{11, "Where is the PAF database located?"};
inline constexpr Prompt kOutputMenu{11, "What is the location of the output?"};
inline constexpr Prompt kFilePrompt{18, "Location and name of file: "};
inline constexpr Prompt kOverwrite{18, "already exists.  Overwrite it? (Y/N) "};
inline constexpr Prompt kListMenu{10, "Generate list for"};
inline constexpr Prompt kListDone{24, "Hit <Enter>"};
inline constexpr Prompt kNextPage{23, "Hit any key to continue"};

struct Step {
  Prompt prompt;
  std::string keys;
};

// Answers each prompt in turn; false (with a failure added) when one never shows.
bool Play(FaultRun& run, const std::vector<Step>& steps);

// The database on drive A:, a report file on drive B:, all birthdays.
std::vector<Step> FileReport(const std::string& name);

const SampleDatabase& SmallDatabase();
// The largest database a list takes: a report long enough to be caught half-way.
const SampleDatabase& LargeDatabase();

// How many lines the all-birthdays report of the database holds, its heading included.
int BirthdayReportLines(const SampleDatabase& database);
int Lines(const std::string& text);
// The heading line of list 1 to 4's report.
std::string Heading(int list);

// The reading end of a pipe that stands for a printer, never inherited by the program.
class PrinterPipe {
 public:
  explicit PrinterPipe(const std::filesystem::path& path);
  ~PrinterPipe() { Close(); }
  PrinterPipe(const PrinterPipe&) = delete;
  PrinterPipe& operator=(const PrinterPipe&) = delete;

  int fd() const { return fd_; }
  void Close();

 private:
  int fd_ = -1;
};

// Puts a socket at the path, bound and then closed: the file stays, and nothing listens.
void MakeSocket(const std::filesystem::path& path);

// Reads the program's output until none has come for a while: the program waits for a key.
void WaitUntilQuiet(FaultRun& run);
// Answers whatever the screen asks until the program ends: every list in turn, to the screen and
// to a file by turns, then "0.  Return to System". Returns the exit status.
std::optional<int> AnswerEverything(FaultRun& run);
// Lines for the shell, typed into the program: more than a read of the terminal would take at once.
std::string LinesForTheShell();
// Types into the terminal of a stopped program as much as the terminal takes: a blocking write
// would wait for good once the terminal's input buffer is full (a slow run may still hold part
// of an earlier paste there). Whatever was typed must be gone when the program has ended.
void TypeWhileStopped(FaultRun& run, const std::string& typed);

}  // namespace qm::testing
