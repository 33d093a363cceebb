// The main loop: start-up, the three menus and the making of a list, as a chain of steps that
// each say which step comes next. Every menu is one ShowWindow followed by one
// RestoreVisiblePage; everything outside the menus is written on page 0. The title screen is
// painted by flow/title_screen.
#include "flow/main_loop.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "flow/progress.h"
#include "flow/report.h"
#include "flow/report_file.h"
#include "flow/title_screen.h"
#include "lists/selection.h"
#include "paf/record_files.h"
#include "platform/line_entry.h"
#include "platform/run_error.h"
#include "ui/key_input.h"
#include "ui/moussubs.h"
#include "ui/restore_visible_page.h"
#include "ui/window_box.h"

namespace qm {

namespace {

constexpr std::string_view kLocationTitle = " Where is the PAF database located? ";
constexpr std::string_view kOutputTitle = " What is the location of the output?";
constexpr std::string_view kListTitle = "Generate list for";

constexpr std::array<std::string_view, 4> kLocationItems{"1.  A:", "2.  B:", "3.  C:\\PAF\\DATA",
                                                         "4.  Other"};
constexpr std::array<std::string_view, 4> kOutputItems{"1.  Screen", "2.  Printer", "3.  File",
                                                       "4.  Change directory"};
constexpr std::array<std::string_view, 5> kListItems{
    "1.  All birthdays", "2.  Birthdays only for those living", "3.  All marriages",
    "4.  Marriages only for those living", "0.  Return to System"};
// The location and output items are filled with blanks to this width, so that all three boxes
// are equally wide.
constexpr size_t kMenuItemWidth = 35;

// databasePath for location items 1 to 3; every other choice (4 and Esc) asks for a path.
constexpr std::array<std::string_view, 3> kMenuDatabasePaths{"A:", "B:", "C:\\PAF\\DATA\\"};

constexpr int16_t kChangeDirectory = 4;  // the output menu's fourth item

constexpr std::string_view kClosingPrompt = "Hit <Enter>";
constexpr int kClosingRow = 24;
constexpr int kClosingColumn = 30;

constexpr std::string_view kDatabasePrompt = "Location of PAF database: ";
constexpr int kDatabasePromptRow = 18;
constexpr int kDatabasePromptColumn = 25;

constexpr std::string_view kReturnToSystem = "Hit any key to return to system";

// The box's left column for a title: centred on column 38.
int16_t LeftForTitle(std::string_view title) {
  return static_cast<int16_t>(38 - static_cast<int>(title.size()) / 2);
}

// " <Character> ", then up arrow, blank, down arrow, blank and the Enter key symbol, then
// " or use mouse ": 34 characters.
std::string BuildMenuFooter() {
  constexpr std::array<unsigned char, 7> kArrowsAndEnter{24, 32, 25, 32, 17, 196, 217};
  std::string footer = " <Character> ";
  for (unsigned char c : kArrowsAndEnter) footer.push_back(static_cast<char>(c));
  footer += " or use mouse ";
  return footer;
}

// The menu's items, filled with blanks to width.
template <size_t N>
MenuLines MenuItems(const std::array<std::string_view, N>& items, size_t width) {
  MenuLines lines;
  lines.firstIndex = 1;
  for (std::string_view item : items) {
    std::string line(item);
    if (line.size() < width) line.resize(width, ' ');
    lines.lines.push_back(std::move(line));
  }
  return lines;
}

// All three menus look alike and differ only in where they stand: a double frame in 14 on 7,
// items in 0 on 7 with the bar in 15 on 0, title and footer in 14 on 7. The bar starts on the
// first item.
WindowDescription MenuWindow(int16_t top, int16_t left) {
  return WindowDescription{.mode = 2,
                           .edge = 2,
                           .top = top,
                           .left = left,
                           .edgeFg = 14,
                           .edgeBg = 7,
                           .textFg = 0,
                           .textBg = 7,
                           .barFg = 15,
                           .barBg = 0,
                           .titleFg = 14,
                           .titleBg = 7,
                           .footFg = 14,
                           .footBg = 7,
                           .choice = 1};
}

// The number a text starts with, as the PC's BASIC reads one: blanks skipped, digits until the
// first other character; 0 when there are none.
int16_t LeadingNumber(std::string_view text) {
  int value = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return static_cast<int16_t>(value);
}

std::string PaddedToScreenWidth(std::string_view text) {
  std::string line(text);
  if (line.size() < static_cast<size_t>(kScreenColumns)) line.resize(kScreenColumns, ' ');
  return line;
}

class MainLoop {
 public:
  MainLoop(Machine& machine, RunState& state) : machine_(machine), state_(state) {}

  // Runs from start-up to the end of the program. Failures throw RunError.
  void Run() {
    StartUp();
    Step step = Step::ChooseDatabase;
    while (step != Step::ProgramEnd) step = Perform(step);
  }

 private:
  enum class Step { ChooseDatabase, ChooseOutput, ChooseList, MakeList, ProgramEnd };

  // Runs one step, which says which comes next. No default case, so that a new step without
  // its case draws the compiler's warning.
  Step Perform(Step step) {
    switch (step) {
      case Step::ChooseDatabase:
        return ChooseDatabase();
      case Step::ChooseOutput:
        return ChooseOutput();
      case Step::ChooseList:
        return ChooseList();
      case Step::MakeList:
        return MakeList();
      case Step::ProgramEnd:
        break;
    }
    return Step::ProgramEnd;
  }

  void StartUp() {
    // The date reads "MM-DD-YYYY"; the year is its last four characters.
    const std::string date = machine_.clock.DateText();
    const size_t yearStart = date.size() < 4 ? 0 : date.size() - 4;
    const std::string_view year = std::string_view(date).substr(yearStart);
    state_.currentYear = LeadingNumber(year);
  }

  // Every pass through here starts the run afresh on the title screen, chooses the database and
  // counts its records.
  Step ChooseDatabase() {
    SetColoursAndPageLengths();
    ShowTitleScreen();
    state_.databasePath = AskDatabaseLocation();
    CountRecords();
    ProtectDatabaseFiles(machine_.files, state_.databasePath);
    return Step::ChooseOutput;
  }

  void SetColoursAndPageLengths() {
    state_.promptColours = {7, 1};
    state_.closingColours = {14, 4};
    state_.progressColours = {2, 1};
    state_.screenPageLines = 22;
    state_.printerPageLines = 60;
  }

  // Text mode, the title screen, and the mouse driver reset. Without a mouse the menus work by
  // keyboard alone, so the driver's status is not looked at.
  void ShowTitleScreen() {
    machine_.video.SelectTextMode();
    DrawTitleScreen(machine_);
    int16_t mouseStatus = 0;
    MouseReset(machine_, mouseStatus);
  }

  // The location menu: items 1 to 3 name a database path; 4 and Esc ask for one.
  std::string AskDatabaseLocation() {
    WindowDescription window = MenuWindow(11, LeftForTitle(kLocationTitle));
    ShowWindow(machine_, window, MenuItems(kLocationItems, kMenuItemWidth),
               std::string(kLocationTitle), menuFooter_);
    std::string path;
    if (window.choice >= 1 && window.choice <= static_cast<int16_t>(kMenuDatabasePaths.size())) {
      path = kMenuDatabasePaths[window.choice - 1];
    } else {
      path = AskDatabasePath(window);
    }
    RestoreVisiblePage(machine_);
    return path;
  }

  // Below the location box, which stays on the screen, in the bar colours the box leaves.
  std::string AskDatabasePath(const WindowDescription& locationWindow) {
    VideoPages& video = machine_.video;
    video.Locate(kDatabasePromptRow, kDatabasePromptColumn);
    video.SetColours(locationWindow.barFg, locationWindow.barBg);
    video.Write(kDatabasePrompt);
    std::string path = ReadTypedLine(video, machine_.keyboard);
    if (path.empty() || path.back() != '\\') path.push_back('\\');
    video.Locate(kDatabasePromptRow, kDatabasePromptColumn);
    video.SetColours(state_.promptColours.foreground, state_.promptColours.background);
    video.Write(std::string(80, ' '));
    return path;
  }

  void CountRecords() {
    state_.individualCount = ReadRecordCount(machine_.files, state_.databasePath, "INDIV2.DAT");
    state_.marriageCount = ReadRecordCount(machine_.files, state_.databasePath, "MARR2.DAT");
  }

  Step ChooseOutput() {
    WindowDescription window = MenuWindow(11, LeftForTitle(kOutputTitle));
    ShowWindow(machine_, window, MenuItems(kOutputItems, kMenuItemWidth), std::string(kOutputTitle),
               menuFooter_);
    const int16_t choice = window.choice;
    // ShowTitleScreen makes page 0 the shown and written page again.
    if (choice == kChangeDirectory) return Step::ChooseDatabase;
    if (choice == kTargetScreen || choice == kTargetPrinter) {
      state_.outputTarget = choice;
      RestoreVisiblePage(machine_);
      return Step::ChooseList;
    }
    if (choice == kTargetFile) {
      state_.outputTarget = choice;
      const bool accepted = SelectOutputFile(machine_, state_);
      RestoreVisiblePage(machine_);
      if (!accepted) return Step::ChooseOutput;
      OpenOutputFile(machine_, state_);
      return Step::ChooseList;
    }
    RestoreVisiblePage(machine_);  // Esc: the same menu again, bar on its first item
    return Step::ChooseOutput;
  }

  Step ChooseList() {
    WindowDescription window = MenuWindow(10, 20);
    ShowWindow(machine_, window, MenuItems(kListItems, 0), std::string(kListTitle), menuFooter_);
    RestoreVisiblePage(machine_);
    state_.listKind = window.choice;
    if (state_.listKind >= kAllBirthdays && state_.listKind <= kLivingMarriages) {
      return Step::MakeList;
    }
    // "0.  Return to System" or Esc. A report file opened for this round is closed empty.
    machine_.video.ClearTextArea();
    machine_.files.CloseAll();
    state_.outputChannel = -1;
    return Step::ProgramEnd;
  }

  Step MakeList() {
    CollectEntries(machine_, state_, state_.entries);
    SortEntries(state_.entries);
    WriteReport(machine_, state_, state_.entries, state_.outputChannel);

    VideoPages& video = machine_.video;
    video.Locate(kClosingRow, kClosingColumn);
    video.SetColours(state_.closingColours.foreground, state_.closingColours.background);
    video.Write(kClosingPrompt);
    WaitKey(machine_);  // any key, thrown away

    DrawTitleScreen(machine_);
    return Step::ChooseOutput;  // databasePath and both counts stay as they are
  }

  Machine& machine_;
  RunState& state_;
  const std::string menuFooter_ = BuildMenuFooter();
};

// One line naming the error and the closing line, each on a row of its own in plain colours,
// starting after a line end at the cursor.
void ReportRunError(Machine& machine, std::string_view message) {
  VideoPages& video = machine.video;
  video.SelectPages(0, 0);
  video.SetColours(7, 0);
  if (video.CursorColumn() != 1) video.WriteLine();
  video.WriteLine(PaddedToScreenWidth(message));
  video.Write(PaddedToScreenWidth(kReturnToSystem));
  video.Locate(video.CursorRow(), static_cast<int>(kReturnToSystem.size()) + 1, true);
}

}  // namespace

int RunQuillmark(Machine& machine, RunState& state) {
  try {
    MainLoop(machine, state).Run();
    return 0;
  } catch (const RunError& error) {
    // Nothing is retried and a report under way is not finished: what was written to the
    // report file stays, an unfinished printer job is dropped.
    machine.files.CloseAll();
    state.outputChannel = -1;
    machine.printer.AbandonJob();
    state.failureMessage = error.what();
    state.failureDetail = error.detail();
    if (error.kind() == RunError::Kind::Window) return 1;  // its message is on page 0
    ReportRunError(machine, error.what());
    WaitKey(machine);
    return 1;
  }
}

}  // namespace qm
