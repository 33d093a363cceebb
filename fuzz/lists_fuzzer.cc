// Fuzzes the lists over arbitrary file bytes: the record counts, the collection of one of the
// four lists, the sort and the report on the screen, the printer or into the report file, on a
// PC without a terminal. The screen's host presses a key whenever one is waited for, so every
// "Hit any key to continue" page is passed; the printer's bytes are collected up to a bound.
//
// The input: a choice byte (list kind 1-4 in bits 0-1, target screen, printer or file as bits
// 2-7 modulo 3), two bytes of the current year (little-endian, modulo 10,000, as the four digits
// of the PC's date), then the three files as the records fuzzer takes them: two length bytes
// each for INDIV2.DAT and MARR2.DAT, their bytes, and NAME2.DAT the rest.
//
// A run may end only with a RunError, as the program ends a run on bad data ("Subscript out of
// range", "Bad record number", "Overflow"); anything else escapes and is a finding. So is a
// broken promise of the lists: entries out of calendar order, more entries than records walked,
// a report not ended (file not closed, printer job not ended).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "flow/progress.h"
#include "flow/report.h"
#include "lists/list_entries.h"
#include "lists/list_settings.h"
#include "lists/selection.h"
#include "paf/record_files.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/run_error.h"
#include "tests/support/fake_file_system.h"

namespace {

constexpr size_t kChoiceBytes = 3;  // list kind and target, current year
constexpr size_t kLengthBytes = 4;  // lengths of INDIV2.DAT and MARR2.DAT
constexpr size_t kPrinterBound = 1 << 20;
// Every record walked costs a read and a progress display (some 15 us here) even past the end
// of its file, where it reads as zeros and is never listed. So a count is walked only as far as
// the input can hold records, plus this slack: the bytes pay for the work. Counts above 16,383
// or below 0 end before anything is read and always run; a full walk of 16,383 records is the
// unit tests' (lists/selection_test.cc).
constexpr int32_t kSlackRecords = 256;

// Somebody at the keyboard who presses a key whenever the program waits for one.
class AnsweringHost final : public qm::Host {
 public:
  void Attach(qm::VideoPages&, qm::Keyboard& keyboard, qm::MouseDriver&) override {
    keyboard_ = &keyboard;
  }
  void OnKeyPoll() override { keyboard_->Push(qm::BiosKey::Character(' ')); }

 private:
  qm::Keyboard* keyboard_ = nullptr;
};

// Collects the printer's bytes, up to a bound, and whether the job was ended.
class CollectingPrinter final : public qm::PrinterSink {
 public:
  void Write(std::string_view bytes) override {
    if (EndJobCalled) __builtin_trap();  // a write after the end of the one job
    bytesWritten += bytes.size();
    const size_t room = kPrinterBound - std::min(kPrinterBound, collected.size());
    collected.append(bytes.substr(0, room));
  }
  void EndJob() override { EndJobCalled = true; }

  std::string collected;
  size_t bytesWritten = 0;
  bool EndJobCalled = false;
};

void Check(bool promise) {
  if (!promise) __builtin_trap();
}

// Records that the walk of a list could find in a file of `bytes` bytes, its header included.
int32_t StoredRecords(size_t bytes, int recordLength) {
  return static_cast<int32_t>((bytes + static_cast<size_t>(recordLength) - 1) /
                              static_cast<size_t>(recordLength));
}

// A count the walk may take: refused at once (outside 0..16,383) or within the records the input
// holds and the slack.
bool WalkAllowed(int32_t count, int32_t stored) {
  if (count < 0 || count > qm::kMaxListRecords) return true;
  return count <= stored + kSlackRecords;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChoiceBytes + kLengthBytes) return 0;
  const int16_t listKind = static_cast<int16_t>(qm::kAllBirthdays + (data[0] & 3));
  const int16_t target = static_cast<int16_t>(qm::kTargetScreen + (data[0] >> 2) % 3);
  const int16_t currentYear = static_cast<int16_t>((data[1] | (data[2] << 8)) % 10000);

  const std::string input(reinterpret_cast<const char*>(data + kChoiceBytes), size - kChoiceBytes);
  const uint8_t* lengths = data + kChoiceBytes;
  const size_t files = input.size() - kLengthBytes;
  const size_t individualLength = std::min<size_t>(files, lengths[0] | (lengths[1] << 8));
  const size_t marriageLength =
      std::min<size_t>(files - individualLength, lengths[2] | (lengths[3] << 8));
  qm::testing::FakeFileSystem hostFiles("/db");
  hostFiles.Put("INDIV2.DAT", input.substr(kLengthBytes, individualLength));
  hostFiles.Put("MARR2.DAT", input.substr(kLengthBytes + individualLength, marriageLength));
  hostFiles.Put("NAME2.DAT", input.substr(kLengthBytes + individualLength + marriageLength));

  AnsweringHost host;
  CollectingPrinter printer;
  qm::FixedClock clock("12-22-2026");
  qm::Pc pc(host, hostFiles, printer, clock);
  pc.files().MapDrive('C', "/db", "\\");
  pc.files().SetCurrentDrive('C');
  qm::Machine& machine = pc.machine();

  qm::ListSettings settings;
  settings.currentYear = currentYear;
  settings.databasePath = "C:\\";
  settings.listKind = listKind;
  settings.outputTarget = target;
  const bool birthdays = listKind <= qm::kLivingBirthdays;
  qm::ListEntries entries;
  qm::DosFiles::Handle outputChannel = -1;
  bool reportEnded = false;
  try {
    // As the program counts the records once the database is chosen.
    settings.individualCount =
        qm::ReadRecordCount(machine.files, settings.databasePath, "INDIV2.DAT");
    settings.marriageCount = qm::ReadRecordCount(machine.files, settings.databasePath, "MARR2.DAT");
    const int32_t count = birthdays ? settings.individualCount : settings.marriageCount;
    const int32_t stored = birthdays
                               ? StoredRecords(individualLength, qm::kIndividualRecordLength) - 1
                               : StoredRecords(marriageLength, qm::kMarriageRecordLength) - 1;
    if (!WalkAllowed(count, stored)) return -1;  // not added to the corpus
    qm::ProtectDatabaseFiles(machine.files, settings.databasePath);
    if (target == qm::kTargetFile) outputChannel = machine.files.CreateOutput("C:\\REPORT.TXT");

    qm::CollectEntries(machine, settings, entries);
    Check(entries.entryCount >= 0 && entries.entryCount <= count);
    qm::SortEntries(entries);
    const auto& keys = entries.entryKeys;
    for (size_t i = 2; i <= static_cast<size_t>(entries.entryCount); ++i) {
      Check(keys[i - 1] <= keys[i]);
    }
    qm::WriteReport(machine, settings, entries, outputChannel);
    reportEnded = true;
  } catch (const qm::RunError&) {
    // The program's own end of a run on bad data: the message, then back to the system.
  }

  if (reportEnded) {
    if (target == qm::kTargetFile) {
      Check(outputChannel == -1);
      Check(hostFiles.Holds("REPORT.TXT"));
    }
    if (target == qm::kTargetPrinter) Check(printer.EndJobCalled);
  }
  return 0;
}
