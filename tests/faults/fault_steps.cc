// The fault tests' shared steps and helpers.
#include "tests/faults/fault_steps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "paf/packed_dates.h"

namespace qm::testing {

namespace fs = std::filesystem;

// Stops at the first prompt that fails, so later keys are never typed into a screen they were not
// meant for.
bool Play(FaultRun& run, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.prompt.text));
    if (!run.At(step.prompt.row, step.prompt.text, step.keys)) return false;
  }
  return true;
}

std::vector<Step> FileReport(const std::string& name) {
  return {{kLocationMenu, "1"}, {kOutputMenu, "3"}, {kFilePrompt, name + "\r"}, {kListMenu, "1"}};
}

// Built on the first call and then shared by every later caller in the process, hence the const
// reference.
const SampleDatabase& SmallDatabase() {
  static const SampleDatabase database = MakeBenchmarkDatabase(300, 100, 7);
  return database;
}

const SampleDatabase& LargeDatabase() {
  static const SampleDatabase database = MakeBenchmarkDatabase(16383, 8000, 11);
  return database;
}

// Starts at 1 for the heading, then adds one for each individual not marked 'D' whose birth date
// has both a day and a month. Three individuals, one marked 'D' and one with only a year, give 2.
int BirthdayReportLines(const SampleDatabase& database) {
  int lines = 1;
  for (const SampleIndividual& individual : database.individuals) {
    DateParts parts;
    DecodePafDate(individual.birthDate, parts);
    lines += individual.mark != 'D' && parts.day > 0 && parts.month > 0;
  }
  return lines;
}

// Counts line ends, so a last line cut off before its newline does not count: "a\nb" gives 1.
int Lines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// If either call fails, fd_ stays -1, so callers check fd() before relying on the pipe.
PrinterPipe::PrinterPipe(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0666) == 0) {
    // Without O_NONBLOCK the open would wait for a writer. Without O_CLOEXEC a program started
    // later could hold a reading end itself, and closing this one would not break the pipe.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
}

// Resetting fd_ lets a test close the pipe early and the destructor call this again without
// closing a reused descriptor.
void PrinterPipe::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string Heading(int list) {
  return std::string(list <= 2 ? kBirthdayHeading : kAnniversaryHeading);
}

void MakeSocket(const fs::path& path) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must be strictly shorter than sun_path, because strcpy also writes the terminating
  // zero.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(socket);
}

void WaitUntilQuiet(FaultRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + kScreenWait;
  // One more than the current count, so that the loop runs at least once.
  size_t seen = run.terminal.BytesReceived() + 1;
  while (seen != run.terminal.BytesReceived() && std::chrono::steady_clock::now() < deadline) {
    seen = run.terminal.BytesReceived();
    run.terminal.Settle(std::chrono::milliseconds(30));
  }
}

std::optional<int> AnswerEverything(FaultRun& run) {
  // The lambdas below share this number. It advances only when a list is done, so lists 1 and 3 go
  // to the screen, 2 and 4 to files, and at 5 the list menu gets "0".
  int nextList = 1;
  auto shows = [&](const Prompt& prompt) {
    return run.terminal.RowText(prompt.row).find(prompt.text) != std::string::npos;
  };
  auto failed = [&] {
    for (int row = 1; row <= 25; ++row) {
      if (run.terminal.RowText(row).starts_with("Hit any key to return to system")) return true;
    }
    return false;
  };
  struct Answer {
    std::function<bool()> asks;
    std::function<std::string()> keys;
  };
  // The first that asks is answered: a failure, the end of a list and a page of a screen report
  // before the menus that they cover.
  const std::vector<Answer> answers = {
      {failed, [] { return "x"; }},
      {[&] { return shows(kListDone); },
       [&] {
         ++nextList;
         return "x";
       }},
      {[&] { return shows(kNextPage); }, [] { return " "; }},
      {[&] { return shows(kOverwrite); }, [] { return "y"; }},
      {[&] { return shows(kFilePrompt); },
       [&] { return "B:LIST" + std::to_string(nextList) + ".TXT\r"; }},
      {[&] { return shows(kListMenu); },
       [&] { return nextList <= 4 ? std::to_string(nextList) : "0"; }},
      {[&] { return shows(kOutputMenu); },
       [&] { return nextList % 2 == 0 && nextList <= 4 ? "3" : "1"; }},
      {[&] { return shows(kLocationMenu); }, [] { return "1"; }},
  };
  auto exited = [&] { return run.terminal.WaitForExit(std::chrono::milliseconds(0)); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto status = exited()) return status;
    // A screen half sent may still show the question before last.
    WaitUntilQuiet(run);
    const auto answer = std::find_if(answers.begin(), answers.end(),
                                     [](const Answer& each) { return each.asks(); });
    // No known prompt is showing, so look again until the deadline.
    if (answer == answers.end()) continue;
    const std::vector<std::string> before = run.Screen();
    run.terminal.Send(answer->keys());
    // Waits for the screen to change or the program to end, so that one prompt is not answered
    // twice.
    run.terminal.WaitFor([&] { return run.Screen() != before || exited().has_value(); },
                         kScreenWait);
  }
  return std::nullopt;
}

std::string LinesForTheShell() {
  std::string typed;
  for (int i = 0; i < 300; ++i) typed += "echo typed into quillmark\r";
  return typed;
}

void TypeWhileStopped(FaultRun& run, const std::string& typed) {
  // Part of the text is enough, but with nothing taken, a later check that no input is left would
  // prove nothing.
  EXPECT_GT(run.terminal.Paste(typed, std::chrono::seconds(2)), 0u) << "the terminal took nothing";
}

}  // namespace qm::testing
