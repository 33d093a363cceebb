// The report writer: for each sorted entry the record is read again, its date turned into text
// and the names composed into entryText; the line goes to the screen (paged, waiting for a key),
// the printer (titles, 54 entries a page, form feeds) or the report file (output channel 1).
// Records, dates and names are paf/'s; the progress display is progress.cc's.
#include "lists/report.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "lists/progress.h"
#include "paf/names.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "ui/key_input.h"

namespace qm {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kScreenPrompt = "Hit any key to continue";
constexpr size_t kEntryColumn = 20;       // where entryText starts
constexpr size_t kScreenTextWidth = 60;   // a longer entryText is split on the screen
constexpr size_t kContinuationColumn = 26;
constexpr int16_t kPrinterHeadingLines = 6;
constexpr char kFormFeed = '\x0C';
constexpr std::string_view kPrinterEnd = "\x12\x0C\r\n";  // DC2, form feed, line end

struct ReportTexts {
  std::string_view title;
  size_t titleColumn;
  std::string_view heading;
};

constexpr ReportTexts kBirthdayTexts{"Birthday List", 34, "  Date               RIN   Name"};
constexpr ReportTexts kAnniversaryTexts{"Anniversary List", 32,
                                        "  Date              MRIN   Name"};

// The record-number field: the number right-aligned in five characters, then a blank.
void AppendRecordField(std::string& text, int32_t record) {
  char field[16];
  const int length = std::snprintf(field, sizeof field, "%5d ", static_cast<int>(record));
  text.append(field, static_cast<size_t>(length));
}

void AppendNumber(std::string& text, int32_t number) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
  text.append(digits, static_cast<size_t>(length));
}

class ReportWriter {
 public:
  ReportWriter(Machine& machine, RunState& state)
      : machine_(machine),
        state_(state),
        birthdays_(state.listKind == kAllBirthdays || state.listKind == kLivingBirthdays),
        texts_(birthdays_ ? kBirthdayTexts : kAnniversaryTexts),
        walkedCount_(birthdays_ ? state.individualCount : state.marriageCount) {
    headingBlock_.append(kLineEnd);
    headingBlock_.append(texts_.titleColumn - 1, ' ');
    headingBlock_.append(texts_.title);
    headingBlock_.append(kLineEnd);
    headingBlock_.append(kLineEnd);
    headingBlock_.append(kLineEnd);
    headingBlock_.append(texts_.heading);
    headingBlock_.append(kLineEnd);
  }

  void Write();

 private:
  void ComposeEntry(int32_t index);
  void AppendSpouse(int16_t rin, std::string_view unknown, std::string_view joiner);
  void StartScreen();
  void ScreenLine();
  void PadScreenToEntryColumn();
  void ComposeLine();

  Machine& machine_;
  RunState& state_;
  const bool birthdays_;
  const ReportTexts& texts_;
  const int32_t walkedCount_;
  std::string headingBlock_;  // the printer's five heading lines
  int16_t lineCount_ = 0;

  // Reused for every entry.
  DateParts parts_;
  std::string entryText_;
  std::string line_;
};

void ReportWriter::AppendSpouse(int16_t rin, std::string_view unknown, std::string_view joiner) {
  if (rin == 0) {
    entryText_.append(unknown);
    return;
  }
  const IndividualRecord spouse = ReadIndividual(machine_, state_.databasePath, int32_t{rin});
  entryText_.append(ComposeName(machine_, state_.databasePath, spouse));
  entryText_.append(" (");
  AppendNumber(entryText_, rin);
  entryText_.append(joiner);
}

// Fills parts_ with the listed date and entryText_ with the record-number field and the name or
// names of entry index.
void ReportWriter::ComposeEntry(int32_t index) {
  const int32_t record = state_.entryRecords[index];
  entryText_.clear();
  AppendRecordField(entryText_, record);
  if (birthdays_) {
    const IndividualRecord individual = ReadIndividual(machine_, state_.databasePath, record);
    DecodePafDate(individual.birthDate, parts_);
    entryText_.append(ComposeName(machine_, state_.databasePath, individual));
  } else {
    const MarriageRecord marriage = ReadMarriage(machine_, state_.databasePath, record);
    DecodePafDate(marriage.marriageDate, parts_);
    AppendSpouse(marriage.firstSpouseRin, "Unknown and ", ") and ");
    AppendSpouse(marriage.secondSpouseRin, "Unknown", ")");
  }
}

// The printer or file line: the date text, blanks to column 20 and entryText; a date text that
// reaches column 20 ends its own line and entryText goes to column 20 of the next.
void ReportWriter::ComposeLine() {
  line_.assign(parts_.text);
  if (parts_.text.size() < kEntryColumn) {
    line_.append(kEntryColumn - 1 - parts_.text.size(), ' ');
  } else {
    line_.append(kLineEnd);
    line_.append(kEntryColumn - 1, ' ');
  }
  line_.append(entryText_);
  line_.append(kLineEnd);
}

void ReportWriter::StartScreen() {
  VideoPages& video = machine_.video;
  video.ClearTextArea();
  video.WriteLine(texts_.heading);
  lineCount_ = 1;
}

void ReportWriter::PadScreenToEntryColumn() {
  VideoPages& video = machine_.video;
  video.Write(parts_.text);
  if (parts_.text.size() < kEntryColumn) {
    line_.assign(kEntryColumn - 1 - parts_.text.size(), ' ');
  } else {
    video.WriteLine();
    line_.assign(kEntryColumn - 1, ' ');
  }
  video.Write(line_);
}

void ReportWriter::ScreenLine() {
  VideoPages& video = machine_.video;
  const std::string_view text = entryText_;
  PadScreenToEntryColumn();
  if (text.size() > kScreenTextWidth) {
    // Split after the last blank within the first 60 characters; the record-number field ends
    // in one, so there always is one.
    size_t split = text.substr(0, kScreenTextWidth).rfind(' ');
    split = split == std::string_view::npos ? kScreenTextWidth : split + 1;
    video.WriteLine(text.substr(0, split));
    line_.assign(kContinuationColumn - 1, ' ');
    video.Write(line_);
    video.WriteLine(text.substr(split));
    ++lineCount_;
  } else {
    video.WriteLine(text);
  }
  ++lineCount_;
  if (lineCount_ >= state_.screenPageLines) {
    video.WriteLine(kScreenPrompt);
    WaitKey(machine_);
    StartScreen();
  }
}

void ReportWriter::Write() {
  VideoPages& video = machine_.video;
  video.SetColours(state_.promptColours.foreground, state_.promptColours.background);
  const int16_t target = state_.outputTarget;

  if (target == kTargetScreen) {
    StartScreen();
    for (int32_t i = 1; i <= state_.entryCount; ++i) {
      ComposeEntry(i);
      ScreenLine();
    }
    return;  // the last page stays in view
  }

  if (target == kTargetPrinter) {
    PrinterPort& printer = machine_.printer;
    line_.assign(kLineEnd);
    line_.append(headingBlock_);
    printer.Write(line_);
    lineCount_ = kPrinterHeadingLines;
    for (int32_t i = 1; i <= state_.entryCount; ++i) {
      ShowProgress(machine_, state_, i, walkedCount_);
      ComposeEntry(i);
      ComposeLine();
      ++lineCount_;
      if (lineCount_ == state_.printerPageLines) {
        // The heading block's first, empty line ends the form feed's line.
        line_.push_back(kFormFeed);
        line_.append(headingBlock_);
        lineCount_ = kPrinterHeadingLines;
      }
      printer.Write(line_);
    }
    printer.Write(kPrinterEnd);
    printer.EndJob();
    return;
  }

  if (target == kTargetFile) {
    DosFiles& files = machine_.files;
    const DosFiles::Handle channel = state_.outputChannel;
    line_.assign(texts_.heading);
    line_.append(kLineEnd);
    files.Write(channel, line_);
    for (int32_t i = 1; i <= state_.entryCount; ++i) {
      ShowProgress(machine_, state_, i, walkedCount_);
      ComposeEntry(i);
      ComposeLine();
      files.Write(channel, line_);
    }
    state_.outputChannel = -1;
    files.Close(channel);
  }
}

}  // namespace

void WriteReport(Machine& machine, RunState& state) { ReportWriter(machine, state).Write(); }

}  // namespace qm
