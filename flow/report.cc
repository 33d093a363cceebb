// The report writer: for each sorted entry the record is read again, its date turned into text
// and the names composed into entryText; the line goes to the screen (paged, waiting for a key),
// the printer (titles, 54 entries a page, form feeds) or the report file (output channel 1).
// Records, dates and names are paf/'s; the progress display is progress.cc's.
#include "flow/report.h"

#include <array>
#include <string>
#include <string_view>

#include "flow/progress.h"
#include "lists/list_line.h"
#include "lists/listed_entry.h"
#include "paf/names.h"
#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "ui/key_input.h"

namespace qm {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kScreenPrompt = "Hit any key to continue";
constexpr size_t kScreenTextWidth = 60;  // a longer entryText is split on the screen
constexpr size_t kContinuationColumn = 26;
// The rows that the heading and a page's entries may fill: the prompt then stands on row 24,
// and the line end after it scrolls away only the heading.
constexpr int16_t kScreenEntryRows = 23;
constexpr int16_t kPrinterHeadingLines = 6;
constexpr char kFormFeed = '\x0C';
constexpr std::string_view kPrinterEnd = "\x12\x0C\r\n";  // DC2, form feed, line end

struct ReportTexts {
  std::string_view title;
  size_t titleColumn;
  std::string_view heading;
};

constexpr ReportTexts kBirthdayTexts{"Birthday List", 34, kBirthdayHeading};
constexpr ReportTexts kAnniversaryTexts{"Anniversary List", 32, kAnniversaryHeading};

// The screen rows that a line of this many characters takes with its line end: text that
// reaches column 80 goes on to the next row only when a further character follows.
int16_t RowsOfLine(size_t characters) {
  const size_t columns = kScreenColumns;
  return static_cast<int16_t>(characters <= columns ? 1 : (characters + columns - 1) / columns);
}

class ReportWriter {
 public:
  ReportWriter(Machine& machine, const ListSettings& settings, const ListEntries& entries)
      : machine_(machine),
        settings_(settings),
        entries_(entries),
        birthdays_(settings.listKind == kAllBirthdays || settings.listKind == kLivingBirthdays),
        texts_(birthdays_ ? kBirthdayTexts : kAnniversaryTexts),
        walkedCount_(birthdays_ ? settings.individualCount : settings.marriageCount) {
    headingBlock_.append(kLineEnd);
    headingBlock_.append(texts_.titleColumn - 1, ' ');
    headingBlock_.append(texts_.title);
    headingBlock_.append(kLineEnd);
    headingBlock_.append(kLineEnd);
    headingBlock_.append(kLineEnd);
    headingBlock_.append(texts_.heading);
    headingBlock_.append(kLineEnd);
  }

  void WriteToScreen();
  void WriteToPrinter();
  void WriteToFile(DosFiles::Handle& channel);

 private:
  // The report text colours (the prompt colours, 7 on 1), where every report starts.
  void UseTextColours() {
    machine_.video.SetColours(settings_.promptColours.foreground,
                              settings_.promptColours.background);
  }
  void ComposeEntry(int32_t index);
  void StartScreen();
  size_t ScreenSplit() const;
  int16_t ScreenRows(size_t split) const;
  void EndScreenPage();
  void ScreenLine();
  void PadScreenToEntryColumn();
  void ComposeLine();

  Machine& machine_;
  const ListSettings& settings_;
  const ListEntries& entries_;
  const bool birthdays_;
  const ReportTexts& texts_;
  const int32_t walkedCount_;
  std::string headingBlock_;  // the printer's five heading lines
  int16_t lineCount_ = 0;

  // Reused for every entry.
  DateParts parts_;
  std::string entryText_;
  std::string line_;
  std::array<std::string, 2> names_;  // the person's, or the two spouses'
  std::array<int16_t, 2> rins_{};
};

// Fills parts_ with the listed date and entryText_ with the record-number field and the name or
// names of entry index; a spouse not recorded has no name read.
void ReportWriter::ComposeEntry(int32_t index) {
  DosFiles& files = machine_.files;
  const std::string& path = settings_.databasePath;
  const int32_t record = entries_.entryRecords[index];
  size_t people = 0;
  const PafDate date = ReadListedEntry(
      files, path, birthdays_ ? kAllBirthdays : kAllMarriages, record,
      [&](int16_t rin, const IndividualRecord* individual) {
        rins_[people] = rin;
        names_[people] =
            individual != nullptr ? ComposeName(files, path, *individual) : std::string();
        ++people;
      });
  DecodePafDate(date, parts_);
  entryText_.clear();
  if (birthdays_) {
    AppendPersonText(entryText_, record, names_[0]);
  } else {
    AppendCoupleText(entryText_, record, {rins_[0], names_[0]}, {rins_[1], names_[1]});
  }
}

// The printer or file line: the date text, blanks to column 20 and entryText; a date text that
// reaches column 20 ends its own line and entryText goes to column 20 of the next.
void ReportWriter::ComposeLine() { ComposeListLine(line_, parts_.text, entryText_, kLineEnd); }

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

// Where a long entryText is split on the screen: after the last blank within its first 60
// characters (the record-number field ends in one, so there always is one). 0 for an entryText
// that fits on its row whole.
size_t ReportWriter::ScreenSplit() const {
  const std::string_view text = entryText_;
  if (text.size() <= kScreenTextWidth) return 0;
  const size_t blank = text.substr(0, kScreenTextWidth).rfind(' ');
  return blank == std::string_view::npos ? kScreenTextWidth : blank + 1;
}

// Every screen row the entry takes: the row a long date text ends, the row entryText (or its
// first part) starts on, the continuation row of a split entry, and each row that text past
// column 80 runs on to.
int16_t ReportWriter::ScreenRows(size_t split) const {
  int16_t rows = 0;
  if (parts_.text.size() >= kEntryColumn) rows += RowsOfLine(parts_.text.size());
  const size_t firstPart = split == 0 ? entryText_.size() : split;
  rows += RowsOfLine(kEntryColumn - 1 + firstPart);
  if (split != 0) rows += RowsOfLine(kContinuationColumn - 1 + entryText_.size() - split);
  return rows;
}

void ReportWriter::EndScreenPage() {
  machine_.video.WriteLine(kScreenPrompt);
  WaitKey(machine_);
  StartScreen();
}

void ReportWriter::ScreenLine() {
  VideoPages& video = machine_.video;
  const std::string_view text = entryText_;
  const size_t split = ScreenSplit();
  const int16_t rows = ScreenRows(split);
  // An entry that would not fit above the prompt goes to the next page whole, so that none of
  // its rows scrolls away before the key is awaited.
  if (lineCount_ + rows > kScreenEntryRows) EndScreenPage();
  PadScreenToEntryColumn();
  if (split != 0) {
    video.WriteLine(text.substr(0, split));
    line_.assign(kContinuationColumn - 1, ' ');
    video.Write(line_);
    video.WriteLine(text.substr(split));
  } else {
    video.WriteLine(text);
  }
  lineCount_ += rows;
  if (lineCount_ >= settings_.screenPageLines) EndScreenPage();
}

void ReportWriter::WriteToScreen() {
  UseTextColours();
  StartScreen();
  for (int32_t i = 1; i <= entries_.entryCount; ++i) {
    ComposeEntry(i);
    ScreenLine();
  }
}

void ReportWriter::WriteToPrinter() {
  UseTextColours();
  PrinterPort& printer = machine_.printer;
  line_.assign(kLineEnd);
  line_.append(headingBlock_);
  printer.Write(line_);
  lineCount_ = kPrinterHeadingLines;
  for (int32_t i = 1; i <= entries_.entryCount; ++i) {
    ShowProgress(machine_, settings_.progressColours, i, walkedCount_);
    ComposeEntry(i);
    ComposeLine();
    ++lineCount_;
    if (lineCount_ == settings_.printerPageLines) {
      // The heading block's first, empty line ends the form feed's line.
      line_.push_back(kFormFeed);
      line_.append(headingBlock_);
      lineCount_ = kPrinterHeadingLines;
    }
    printer.Write(line_);
  }
  printer.Write(kPrinterEnd);
  printer.EndJob();
}

void ReportWriter::WriteToFile(DosFiles::Handle& channel) {
  UseTextColours();
  DosFiles& files = machine_.files;
  line_.assign(texts_.heading);
  line_.append(kLineEnd);
  files.Write(channel, line_);
  for (int32_t i = 1; i <= entries_.entryCount; ++i) {
    ShowProgress(machine_, settings_.progressColours, i, walkedCount_);
    ComposeEntry(i);
    ComposeLine();
    files.Write(channel, line_);
  }
  const DosFiles::Handle open = channel;
  channel = -1;
  files.Close(open);
}

}  // namespace

void WriteReport(Machine& machine, const ListSettings& settings, const ListEntries& entries,
                 DosFiles::Handle& outputChannel) {
  switch (settings.outputTarget) {
    case kTargetScreen:
      ReportWriter(machine, settings, entries).WriteToScreen();
      return;
    case kTargetPrinter:
      ReportWriter(machine, settings, entries).WriteToPrinter();
      return;
    case kTargetFile:
      ReportWriter(machine, settings, entries).WriteToFile(outputChannel);
      return;
  }
  // Any other target writes nothing; only the report text colours are set.
  machine.video.SetColours(settings.promptColours.foreground, settings.promptColours.background);
}

}  // namespace qm
