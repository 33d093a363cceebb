// The list core's walk over a source's arrays.
#include "family/listed_source.h"

namespace qm {

namespace {

class Cursor final : public OccurrenceCursor {
 public:
  Cursor(const ListEntries& listed, CountOfEntry count, std::function<int32_t(size_t)> record,
         CalendarDate from, CalendarDate to)
      : walk_(listed, std::move(count), from, to), record_(std::move(record)) {}
  bool Next(Occurrence& occurrence) override {
    if (!walk_.Next(occurrence)) return false;
    occurrence.record = record_(occurrence.index);
    return true;
  }

 private:
  OccurrenceWalk walk_;
  std::function<int32_t(size_t)> record_;
};

}  // namespace

std::unique_ptr<OccurrenceCursor> ListedSource::Occurrences(CalendarDate from,
                                                            CalendarDate to) const {
  return std::make_unique<Cursor>(
      listed_, Count(), [this](size_t index) { return RecordOf(index); }, from, to);
}

Occurrence ListedSource::NextOccurrence(size_t index, CalendarDate from) const {
  Occurrence occurrence =
      OccurrenceOn(listed_, index, qm::NextOccurrence(listed_.keys()[index], from), Count());
  occurrence.record = RecordOf(index);
  return occurrence;
}

}  // namespace qm
