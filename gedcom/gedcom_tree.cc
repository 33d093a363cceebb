// The tree's store and its index by xref.
#include "gedcom/gedcom_tree.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace qm::gedcom {

namespace {

constexpr uint32_t kLongText = 0x80000000;  // an offset with this bit is an index of longTexts_

// Runs work(i) for i from 0 to count, shared among threads.
template <typename Work>
void Shared(size_t count, unsigned threads, const Work& work) {
  std::atomic<size_t> next = 0;
  auto run = [&] {
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::jthread> workers;
  try {
    for (unsigned i = 1; i < std::min<size_t>(threads, count); ++i) workers.emplace_back(run);
  } catch (const std::system_error&) {
    // A system that gives fewer threads (a limit on processes) has the work shared among those.
  }
  run();
}

// Moves the records of from onto the end of to, each re-based by rebase and its line number
// offset: one by one from the front, so that the two copies never all exist at once.
template <typename Record, typename Rebase>
void MoveRecords(std::deque<Record>& from, std::deque<Record>& to, int64_t lineOffset,
                 const Rebase& rebase) {
  while (!from.empty()) {
    Record record = from.front();
    from.pop_front();
    rebase(record);
    record.lineNumber += lineOffset;
    to.push_back(record);
  }
}

}  // namespace

GedcomTree::GedcomTree() = default;
GedcomTree::~GedcomTree() = default;
GedcomTree::GedcomTree(GedcomTree&&) noexcept = default;
GedcomTree& GedcomTree::operator=(GedcomTree&&) noexcept = default;

GedcomTree::TextRef GedcomTree::Store(std::string_view text) {
  TextRef ref;
  ref.size = static_cast<uint32_t>(text.size());
  if (text.empty()) return ref;
  if (text.size() > kBlockSize / 4) {
    ref.offset = kLongText | static_cast<uint32_t>(longTexts_.size());
    longTexts_.emplace_back(text);
    return ref;
  }
  if (blockUsed_ + text.size() > kBlockSize) {
    if (blocks_.size() * kBlockSize >= kLongText) {
      throw std::length_error("the tree's names and dates are more than 2 GiB");
    }
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
    blockUsed_ = 0;
  }
  std::memcpy(blocks_.back().get() + blockUsed_, text.data(), text.size());
  ref.offset = static_cast<uint32_t>((blocks_.size() - 1) * kBlockSize + blockUsed_);
  blockUsed_ += text.size();
  return ref;
}

std::string_view GedcomTree::Text(TextRef ref) const {
  if (ref.size == 0) return {};
  if ((ref.offset & kLongText) != 0) return longTexts_[ref.offset & ~kLongText];
  return {blocks_[ref.offset / kBlockSize].get() + ref.offset % kBlockSize, ref.size};
}

void GedcomTree::PrefetchText(TextRef ref) const {
  if (ref.size != 0 && (ref.offset & kLongText) == 0) {
    __builtin_prefetch(blocks_[ref.offset / kBlockSize].get() + ref.offset % kBlockSize);
  }
}

void GedcomTree::PrefetchPerson(size_t index, bool texts) const {
  if (index >= people_.size()) return;
  const StoredPerson& person = people_[index];
  if (!texts) {
    __builtin_prefetch(&person);
    return;
  }
  // A person's texts were stored one after the other: the first and the birth's reach them all.
  PrefetchText(person.xref);
  PrefetchText(person.birth.text);
}

void GedcomTree::PrefetchFamily(size_t index, bool spouses) const {
  if (index >= families_.size()) return;
  const StoredFamily& family = families_[index];
  if (!spouses) {
    __builtin_prefetch(&family);
    return;
  }
  PrefetchText(family.xref);
  if (family.husband >= 0) PrefetchPerson(static_cast<size_t>(family.husband), false);
  if (family.wife >= 0) PrefetchPerson(static_cast<size_t>(family.wife), false);
}

GedcomTree::StoredDate GedcomTree::StoreDate(const GedcomDate& date) {
  StoredDate stored;
  stored.text = Store(date.text);
  stored.day = static_cast<uint8_t>(date.day);
  stored.month = static_cast<uint8_t>(date.month);
  stored.year = static_cast<int16_t>(date.year);
  stored.secondYear = static_cast<int16_t>(date.secondYear);
  stored.qualifier = static_cast<uint8_t>(date.qualifier);
  stored.calendar = static_cast<uint8_t>(date.calendar);
  stored.beforeCommonEra = date.beforeCommonEra;
  return stored;
}

GedcomDate GedcomTree::Date(const StoredDate& stored) const {
  GedcomDate date;
  date.text = Text(stored.text);
  date.day = stored.day;
  date.month = stored.month;
  date.year = stored.year;
  date.secondYear = stored.secondYear;
  date.qualifier = static_cast<DateQualifier>(stored.qualifier);
  date.calendar = static_cast<Calendar>(stored.calendar);
  date.beforeCommonEra = stored.beforeCommonEra;
  return date;
}

void GedcomTree::AddPerson(const PersonParts& parts) {
  StoredPerson& person = people_.emplace_back();
  person.xref = Store(parts.xref);
  person.givenNames = Store(parts.givenNames);
  person.surname = Store(parts.surname);
  person.nameSuffix = Store(parts.nameSuffix);
  person.uid = Store(parts.uid);
  person.named = parts.named;
  person.birth = StoreDate(parts.birth);
  person.dead = parts.dead;
  person.death = StoreDate(parts.death);
  person.lineNumber = parts.lineNumber;
  person.xrefHash = Hash(parts.xref);
  person.sex = static_cast<uint8_t>(parts.sex);
}

void GedcomTree::AddFamily(const FamilyParts& parts) {
  StoredFamily& family = families_.emplace_back();
  family.xref = Store(parts.xref);
  family.husbandXref = Store(parts.husbandXref);
  family.wifeXref = Store(parts.wifeXref);
  family.uid = Store(parts.uid);
  family.marriage = StoreDate(parts.marriage);
  family.divorced = parts.divorced;
  family.annulled = parts.annulled;
  family.separation = StoreDate(parts.separation);
  family.lineNumber = parts.lineNumber;
  family.husbandHash = Hash(parts.husbandXref);
  family.wifeHash = Hash(parts.wifeXref);
  family.childXrefs = Store(parts.childXrefs);
  family.childCount = parts.childCount;
}

GedcomTree::TextRef GedcomTree::Moved(TextRef ref, size_t blocks, size_t longTexts) {
  if (ref.size == 0) return ref;
  if ((ref.offset & kLongText) != 0) {
    ref.offset += static_cast<uint32_t>(longTexts);
  } else {
    ref.offset += static_cast<uint32_t>(blocks * kBlockSize);
  }
  return ref;
}

void GedcomTree::Append(GedcomTree&& part, int64_t lineOffset) {
  const size_t blocks = blocks_.size();
  const size_t longTexts = longTexts_.size();
  if ((blocks + part.blocks_.size()) * kBlockSize > kLongText) {
    throw std::length_error("the tree's names and dates are more than 2 GiB");
  }
  for (auto& block : part.blocks_) blocks_.push_back(std::move(block));
  if (!part.blocks_.empty()) blockUsed_ = part.blockUsed_;
  for (auto& text : part.longTexts_) longTexts_.push_back(std::move(text));
  auto moved = [&](TextRef ref) { return Moved(ref, blocks, longTexts); };
  MoveRecords(part.people_, people_, lineOffset, [&](StoredPerson& person) {
    person.xref = moved(person.xref);
    person.givenNames = moved(person.givenNames);
    person.surname = moved(person.surname);
    person.nameSuffix = moved(person.nameSuffix);
    person.uid = moved(person.uid);
    person.birth.text = moved(person.birth.text);
    person.death.text = moved(person.death.text);
  });
  MoveRecords(part.families_, families_, lineOffset, [&](StoredFamily& family) {
    family.xref = moved(family.xref);
    family.husbandXref = moved(family.husbandXref);
    family.wifeXref = moved(family.wifeXref);
    family.uid = moved(family.uid);
    family.childXrefs = moved(family.childXrefs);
    family.marriage.text = moved(family.marriage.text);
    family.separation.text = moved(family.separation.text);
  });
  part = GedcomTree();
}

GedcomPerson GedcomTree::person(size_t index) const {
  const StoredPerson& stored = people_[index];
  GedcomPerson person;
  person.xref = Text(stored.xref);
  person.givenNames = Text(stored.givenNames);
  person.surname = Text(stored.surname);
  person.nameSuffix = Text(stored.nameSuffix);
  person.uid = Text(stored.uid);
  person.named = stored.named;
  person.birth = Date(stored.birth);
  person.dead = stored.dead;
  person.death = Date(stored.death);
  person.lineNumber = stored.lineNumber;
  person.sex = static_cast<Sex>(stored.sex);
  return person;
}

GedcomFamily GedcomTree::family(size_t index) const {
  const StoredFamily& stored = families_[index];
  GedcomFamily family;
  family.xref = Text(stored.xref);
  family.uid = Text(stored.uid);
  if (stored.husband >= 0) family.husband = static_cast<size_t>(stored.husband);
  if (stored.wife >= 0) family.wife = static_cast<size_t>(stored.wife);
  family.marriage = Date(stored.marriage);
  family.divorced = stored.divorced;
  family.annulled = stored.annulled;
  family.separation = Date(stored.separation);
  family.lineNumber = stored.lineNumber;
  return family;
}

FamilyLinks GedcomTree::familyLinks(size_t index) const {
  const StoredFamily& stored = families_[index];
  return {stored.husband, stored.wife,
          std::span<const int32_t>(children_).subspan(stored.firstChild, stored.resolvedChildren)};
}

uint32_t GedcomTree::Hash(std::string_view xref) {
  uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : xref) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

size_t GedcomTree::Slot(std::string_view xref, uint32_t hash) const {
  const size_t mask = byXref_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const uint64_t entry = byXref_[slot];
    const auto index = static_cast<uint32_t>(entry);
    if (index == 0) return slot;
    if (static_cast<uint32_t>(entry >> 32) == hash && Text(people_[index - 1].xref) == xref)
      return slot;
  }
}

std::optional<size_t> GedcomTree::FindPerson(std::string_view xref) const {
  if (byXref_.empty()) return std::nullopt;
  const auto index = static_cast<uint32_t>(byXref_[Slot(xref, Hash(xref))]);
  if (index == 0) return std::nullopt;
  return index - 1;
}

int32_t GedcomTree::Resolve(TextRef xref, uint32_t hash, bool& missing) const {
  const std::string_view text = Text(xref);
  if (text.empty() || text == "VOID") return -1;  // none, or GEDCOM 7's pointer to nothing
  const auto index = static_cast<uint32_t>(byXref_[Slot(text, hash)]);
  missing = index == 0;
  return static_cast<int32_t>(index) - 1;
}

void GedcomTree::ResolveFamilies(size_t begin, size_t end, std::vector<Missing>& missing) {
  // The slots are far apart in memory: each is asked for a few families ahead of its use.
  constexpr size_t kAhead = 16;
  for (size_t i = begin; i < end; ++i) {
    if (i + kAhead < end) {
      Prefetch(families_[i + kAhead].husbandHash);
      Prefetch(families_[i + kAhead].wifeHash);
    }
    StoredFamily& family = families_[i];
    bool husbandMissing = false, wifeMissing = false;
    family.husband = Resolve(family.husbandXref, family.husbandHash, husbandMissing);
    family.wife = Resolve(family.wifeXref, family.wifeHash, wifeMissing);
    if (husbandMissing) missing.push_back({family.lineNumber, family.husbandXref, {}});
    if (wifeMissing) missing.push_back({family.lineNumber, family.wifeXref, {}});
    ResolveChildren(family, missing);
  }
}

void GedcomTree::ResolveChildren(StoredFamily& family, std::vector<Missing>& missing) {
  // The xrefs lie in the store one after the other, each followed by a blank; a child the tree
  // does not hold takes no place.
  std::string_view xrefs = Text(family.childXrefs);
  int32_t* children = children_.data() + family.firstChild;
  uint32_t resolved = 0;
  while (!xrefs.empty()) {
    const size_t end = xrefs.find(' ');
    const std::string_view xref = xrefs.substr(0, end);
    xrefs.remove_prefix(end == std::string_view::npos ? xrefs.size() : end + 1);
    const auto index = static_cast<uint32_t>(byXref_[Slot(xref, Hash(xref))]);
    if (index == 0) {
      missing.push_back({family.lineNumber, {}, std::string(xref)});
      continue;
    }
    if (resolved < family.childCount) children[resolved++] = static_cast<int32_t>(index - 1);
  }
  family.resolvedChildren = resolved;
}

void GedcomTree::Prefetch(uint32_t hash) const {
  __builtin_prefetch(&byXref_[hash & (byXref_.size() - 1)]);
}

void GedcomTree::Finish(GedcomWarnings& warnings, unsigned threads) {
  if (people_.size() >= static_cast<size_t>(INT32_MAX)) {
    throw std::length_error("the file holds more than 2,147,483,647 people");
  }
  size_t slots = 2;
  while (slots < people_.size() * 2) slots *= 2;
  byXref_.assign(slots, 0);
  // The slots are far apart in memory: each is asked for a few people ahead of its use.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < people_.size(); ++i) {
    if (i + kAhead < people_.size()) Prefetch(people_[i + kAhead].xrefHash);
    const StoredPerson& person = people_[i];
    if (person.xref.size == 0) continue;  // GEDCOM 7: a record nothing points to
    const std::string_view xref = Text(person.xref);
    uint64_t& entry = byXref_[Slot(xref, person.xrefHash)];
    if (entry != 0) {
      warnings.Add(person.lineNumber,
                   "a second person @" + std::string(xref) + "@; families name the first");
      continue;
    }
    entry = static_cast<uint64_t>(person.xrefHash) << 32 | static_cast<uint32_t>(i + 1);
  }
  // Each family's room for its children, in the families' order.
  size_t childLinks = 0;
  for (StoredFamily& family : families_) {
    family.firstChild = static_cast<uint32_t>(childLinks);
    childLinks += family.childCount;
  }
  if (childLinks > UINT32_MAX) throw std::length_error("the file holds too many CHIL lines");
  children_.assign(childLinks, -1);
  // The families in stretches, one a thread, their warnings then said in the families' order.
  constexpr size_t kStretch = 1 << 16;
  const size_t stretches = std::max<size_t>(1, (families_.size() + kStretch - 1) / kStretch);
  std::vector<std::vector<Missing>> missing(stretches);
  Shared(stretches, threads, [&](size_t i) {
    ResolveFamilies(i * kStretch, std::min(families_.size(), (i + 1) * kStretch), missing[i]);
  });
  for (const std::vector<Missing>& stretch : missing) {
    for (const Missing& spouse : stretch) {
      if (!spouse.childXref.empty()) {
        warnings.Add(spouse.lineNumber, "a child of the family, @" + spouse.childXref +
                                            "@, is no person of the file: left out");
        continue;
      }
      const std::string xref(Text(spouse.xref));
      warnings.Add(spouse.lineNumber,
                   "a spouse of the family, @" + xref + "@, is no person of the file: unknown");
    }
  }
}

}  // namespace qm::gedcom
