// Collecting a list: one walk over INDIV2.DAT or MARR2.DAT in record order, keeping the records
// the list kind admits with their calendar keys; then the Shell sort that orders them. Reading
// and decoding are paf/'s; the progress display, when there is one, is the caller's.
#include "lists/selection.h"

#include "paf/packed_dates.h"
#include "paf/record_files.h"
#include "platform/ascii_case.h"
#include "platform/run_error.h"

namespace qm {

namespace {

// The years from a date to the current year, as a signed 16-bit difference.
int16_t YearsSince(int16_t currentYear, const DateParts& parts) {
  return static_cast<int16_t>(currentYear - parts.year);
}

void Append(ListEntries& entries, int32_t key, int32_t record) {
  ++entries.entryCount;
  entries.entryKeys[entries.entryCount] = key;
  entries.entryRecords[entries.entryCount] = record;
}

// A spouse of the living anniversary list: has a death date recorded. RIN 0 is no spouse, and
// no spouse has no death date; record 0 (the file header) is not read for it.
bool HasDeathDate(DosFiles& files, const ListSettings& settings, int16_t rin) {
  if (rin == 0) return false;
  return !IsEmptyDate(ReadIndividual(files, settings.databasePath, int32_t{rin}).deathDate);
}

// The walk every collector shares: records 1 to count in order, the progress shown before each
// is read.
class RecordWalk {
 public:
  RecordWalk(const ProgressDisplay* progress, int32_t count) : progress_(progress), count_(count) {}
  int32_t count() const { return count_; }
  void Before(int32_t record) {
    if (progress_ != nullptr) progress_->Show(record, count_);
  }

 private:
  const ProgressDisplay* progress_;
  int32_t count_;
};

void CollectBirthdays(DosFiles& files, const ListSettings& settings, ListEntries& entries,
                      RecordWalk& walk) {
  const bool livingOnly = settings.listKind == kLivingBirthdays;
  DateParts parts;
  for (int32_t rin = 1; rin <= walk.count(); ++rin) {
    walk.Before(rin);
    const IndividualRecord individual = ReadIndividual(files, settings.databasePath, rin);
    if (individual.mark == 'D') continue;  // a lower-case "d" does not exclude
    if (livingOnly) {
      if (IsEmptyDate(individual.birthDate) || !IsEmptyDate(individual.deathDate)) continue;
      DecodeDateNumbers(individual.birthDate, parts);
      if (YearsSince(settings.currentYear, parts) > kMaxLivingAge) continue;
    } else {
      if (IsEmptyDate(individual.birthDate)) continue;
      DecodeDateNumbers(individual.birthDate, parts);
    }
    if (parts.day == 0 || parts.month == 0) continue;
    Append(entries, CalendarKey(parts), rin);
  }
}

void CollectMarriages(DosFiles& files, const ListSettings& settings, ListEntries& entries,
                      RecordWalk& walk) {
  const bool livingOnly = settings.listKind == kLivingMarriages;
  DateParts parts;
  for (int32_t mrin = 1; mrin <= walk.count(); ++mrin) {
    walk.Before(mrin);
    const MarriageRecord marriage = ReadMarriage(files, settings.databasePath, mrin);
    const char mark = AsciiUpper(marriage.mark);
    if (livingOnly) {
      if (marriage.mark != ' ' && mark != 'N') continue;
      DecodeDateNumbers(marriage.marriageDate, parts);
      if (YearsSince(settings.currentYear, parts) > kMaxMarriageYears) continue;
      const bool firstDied = HasDeathDate(files, settings, marriage.firstSpouseRin);
      const bool secondDied = HasDeathDate(files, settings, marriage.secondSpouseRin);
      if (firstDied && secondDied) continue;
    } else {
      if (mark == 'D') continue;
      // An empty date decodes with day and month 0 and so drops out below.
      DecodeDateNumbers(marriage.marriageDate, parts);
    }
    if (parts.day == 0 || parts.month == 0) continue;
    Append(entries, CalendarKey(parts), mrin);
  }
}

// The death dates: the birthday lists' mark rule, the death date kept when it gives a day and a
// month.
void CollectDeaths(DosFiles& files, const ListSettings& settings, ListEntries& entries,
                   RecordWalk& walk) {
  DateParts parts;
  for (int32_t rin = 1; rin <= walk.count(); ++rin) {
    walk.Before(rin);
    const IndividualRecord individual = ReadIndividual(files, settings.databasePath, rin);
    if (individual.mark == 'D' || IsEmptyDate(individual.deathDate)) continue;
    DecodeDateNumbers(individual.deathDate, parts);
    if (parts.day == 0 || parts.month == 0) continue;
    Append(entries, CalendarKey(parts), rin);
  }
}

using Collector = void (*)(DosFiles&, const ListSettings&, ListEntries&, RecordWalk&);

struct KindCollector {
  int16_t listKind;
  bool walksMarriages;
  Collector collect;
};

constexpr KindCollector kCollectors[] = {
    {kAllBirthdays, false, CollectBirthdays}, {kLivingBirthdays, false, CollectBirthdays},
    {kAllMarriages, true, CollectMarriages},  {kLivingMarriages, true, CollectMarriages},
    {kAllDeaths, false, CollectDeaths},
};

}  // namespace

void CollectEntries(DosFiles& files, const ListSettings& settings, ListEntries& entries,
                    const ProgressDisplay* progress) {
  const KindCollector* collector = nullptr;
  for (const KindCollector& candidate : kCollectors) {
    if (candidate.listKind == settings.listKind) collector = &candidate;
  }
  const int32_t count = collector == nullptr        ? 0
                        : collector->walksMarriages ? settings.marriageCount
                                                    : settings.individualCount;
  if (count > kMaxListRecords || count < 0) throw RunError("Subscript out of range");

  entries.entryKeys.assign(static_cast<size_t>(count) + 1, 0);
  entries.entryRecords.assign(static_cast<size_t>(count) + 1, 0);
  entries.entryCount = 0;
  if (collector != nullptr) {
    RecordWalk walk(progress, count);
    collector->collect(files, settings, entries, walk);
  }
}

// The gap starts at half the count and halves down to 1; each pass walks its chains with
// exchanges, stopping a chain at the first pair in order. Equal keys are never exchanged with
// each other, but the wide gaps can carry them past each other: their final order is the one
// these exact steps give.
void SortEntries(ListEntries& entries) {
  std::vector<int32_t>& keys = entries.entryKeys;
  std::vector<int32_t>& records = entries.entryRecords;
  const int32_t n = entries.entryCount;
  for (int32_t gap = n / 2; gap > 0; gap /= 2) {
    for (int32_t i = gap; i <= n - 1; ++i) {
      for (int32_t j = i - gap + 1; j >= 1; j -= gap) {
        if (keys[j] <= keys[j + gap]) break;
        std::swap(keys[j], keys[j + gap]);
        std::swap(records[j], records[j + gap]);
      }
    }
  }
}

}  // namespace qm
