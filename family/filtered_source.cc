// The kept entries by their index in the other source, and the other way round for the
// occurrences, which come with the other source's indexes.
#include "family/filtered_source.h"

#include <vector>

namespace qm {

namespace {

constexpr size_t kLeftOut = static_cast<size_t>(-1);

class FilteredSource final : public FamilySource {
 public:
  FilteredSource(std::unique_ptr<FamilySource> source,
                 const std::function<bool(const FamilyEntry&)>& keeps)
      : source_(std::move(source)), byInner_(source_->size(), kLeftOut) {
    for (size_t i = 0; i < source_->size(); ++i) {
      if (!keeps(source_->Entry(i))) continue;
      byInner_[i] = kept_.size();
      kept_.push_back(i);
    }
  }

  size_t size() const override { return kept_.size(); }
  int32_t Key(size_t index) const override { return source_->Key(kept_[index]); }
  FamilyEntry Entry(size_t index) const override { return source_->Entry(kept_[index]); }
  void CheckEntry(size_t index) const override { source_->CheckEntry(kept_[index]); }
  std::unique_ptr<OccurrenceCursor> Occurrences(CalendarDate from, CalendarDate to) const override {
    return std::make_unique<Cursor>(source_->Occurrences(from, to), byInner_);
  }
  Occurrence NextOccurrence(size_t index, CalendarDate from) const override {
    Occurrence occurrence = source_->NextOccurrence(kept_[index], from);
    occurrence.index = index;
    return occurrence;
  }
  bool ConcurrentReads() const override { return source_->ConcurrentReads(); }

 private:
  class Cursor final : public OccurrenceCursor {
   public:
    Cursor(std::unique_ptr<OccurrenceCursor> inner, const std::vector<size_t>& byInner)
        : inner_(std::move(inner)), byInner_(byInner) {}
    bool Next(Occurrence& occurrence) override {
      while (inner_->Next(occurrence)) {
        const size_t index = byInner_[occurrence.index];
        if (index == kLeftOut) continue;
        occurrence.index = index;
        return true;
      }
      return false;
    }

   private:
    std::unique_ptr<OccurrenceCursor> inner_;
    const std::vector<size_t>& byInner_;
  };

  std::unique_ptr<FamilySource> source_;
  std::vector<size_t> byInner_;  // each entry's index here, kLeftOut where left out
  std::vector<size_t> kept_;     // each kept entry's index in source_
};

}  // namespace

std::unique_ptr<FamilySource> MakeFilteredSource(
    std::unique_ptr<FamilySource> source, const std::function<bool(const FamilyEntry&)>& keeps) {
  return std::make_unique<FilteredSource>(std::move(source), keeps);
}

}  // namespace qm
