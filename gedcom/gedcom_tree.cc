// The tree's store and its index by xref.
#include "gedcom/gedcom_tree.h"

#include <sys/random.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>

#include "host/parallel/parallel_in_order.h"

namespace qm::gedcom {

namespace {

// An offset with this bit is an index of longTexts_.
constexpr auto kLongText = static_cast<uint32_t>(kLongestTextStore);

// An xref as a message names it: "@I1@", a long one cut.
std::string XrefText(std::string_view xref) {
  return xref.size() <= kExcerpt ? "@" + std::string(xref) + "@" : Quoted(xref);
}

// The key of the xrefs' hash: random for each run of the program, so that no file can be made
// whose xrefs all fall on one slot of the index (the same key for every tree of the run: the
// parts of a file are hashed apart and joined).
struct HashKey {
  uint64_t k0 = 0, k1 = 0;
};

const HashKey& XrefKey() {
  static const HashKey key = [] {
    HashKey made;
    uint64_t words[2] = {};
    if (getrandom(words, sizeof words, 0) != static_cast<ssize_t>(sizeof words)) {
      std::random_device device;
      words[0] = (uint64_t{device()} << 32) ^ device();
      words[1] = (uint64_t{device()} << 32) ^ device();
    }
    made.k0 = words[0];
    made.k1 = words[1];
    return made;
  }();
  return key;
}

// SipHash-1-3 of the bytes under the key: the keyed hash made for tables that crafted keys are
// aimed at.
uint64_t SipHash(std::string_view bytes, const HashKey& key) {
  uint64_t v0 = 0x736f6d6570736575ULL ^ key.k0;
  uint64_t v1 = 0x646f72616e646f6dULL ^ key.k1;
  uint64_t v2 = 0x6c7967656e657261ULL ^ key.k0;
  uint64_t v3 = 0x7465646279746573ULL ^ key.k1;
  auto round = [&] {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  };
  const size_t whole = bytes.size() / 8 * 8;
  for (size_t at = 0; at < whole; at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    v3 ^= word;
    round();
    v0 ^= word;
  }
  uint64_t last = uint64_t{bytes.size() & 0xff} << 56;
  for (size_t at = whole; at < bytes.size(); ++at) {
    last |= uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * (at - whole));
  }
  v3 ^= last;
  round();
  v0 ^= last;
  v2 ^= 0xff;
  round();
  round();
  round();
  return v0 ^ v1 ^ v2 ^ v3;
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
    if ((blocks_.size() + 1) * kBlockSize > kLongText) {
      full_ = true;
      return {};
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
  person.parentFamilies = Store(parts.parentFamilyXrefs);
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

GedcomTree::TextRef GedcomTree::Moved(TextRef ref, size_t shift, size_t longTexts) {
  if (ref.size == 0) return ref;
  if ((ref.offset & kLongText) != 0) {
    ref.offset += static_cast<uint32_t>(longTexts);
  } else {
    ref.offset += static_cast<uint32_t>(shift);
  }
  return ref;
}

bool GedcomTree::Append(GedcomTree&& part, int64_t lineOffset) {
  const size_t blocks = blocks_.size();
  const size_t longTexts = longTexts_.size();
  size_t shift = blocks * kBlockSize;
  if (part.blocks_.size() == 1 && !blocks_.empty() && blockUsed_ + part.blockUsed_ <= kBlockSize) {
    // A part's texts that fit into the room of the last block are copied there: small parts
    // leave no blocks half used.
    shift = (blocks - 1) * kBlockSize + blockUsed_;
    std::memcpy(blocks_.back().get() + blockUsed_, part.blocks_.front().get(), part.blockUsed_);
    blockUsed_ += part.blockUsed_;
    part.blocks_.clear();
  }
  if (part.full_ || (blocks + part.blocks_.size()) * kBlockSize > kLongText) {
    full_ = true;
    return false;
  }
  for (auto& block : part.blocks_) blocks_.push_back(std::move(block));
  if (!part.blocks_.empty()) blockUsed_ = part.blockUsed_;
  for (auto& text : part.longTexts_) longTexts_.push_back(std::move(text));
  auto moved = [&](TextRef ref) { return Moved(ref, shift, longTexts); };
  MoveRecords(part.people_, people_, lineOffset, [&](StoredPerson& person) {
    person.xref = moved(person.xref);
    person.givenNames = moved(person.givenNames);
    person.surname = moved(person.surname);
    person.nameSuffix = moved(person.nameSuffix);
    person.uid = moved(person.uid);
    person.parentFamilies = moved(person.parentFamilies);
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
  return true;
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

uint32_t XrefHash(std::string_view xref) {
  const uint64_t hash = SipHash(xref, XrefKey());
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

void GedcomTree::FindRepeatedFamilies(GedcomWarnings& warnings) const {
  // The families by hash, then by xref: those of one xref side by side, found in n log n
  // steps whatever the xrefs.
  std::vector<std::pair<uint32_t, uint32_t>> byXref;  // hash, index
  byXref.reserve(families_.size());
  for (size_t i = 0; i < families_.size(); ++i) {
    if (families_[i].xref.size == 0) continue;
    byXref.emplace_back(Hash(Text(families_[i].xref)), static_cast<uint32_t>(i));
  }
  std::sort(byXref.begin(), byXref.end(), [this](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    const std::string_view x = Text(families_[a.second].xref);
    const std::string_view y = Text(families_[b.second].xref);
    return x != y ? x < y : a.second < b.second;
  });
  std::vector<uint32_t> repeated;
  for (size_t i = 1; i < byXref.size(); ++i) {
    if (byXref[i].first == byXref[i - 1].first &&
        Text(families_[byXref[i].second].xref) == Text(families_[byXref[i - 1].second].xref)) {
      repeated.push_back(byXref[i].second);
    }
  }
  std::sort(repeated.begin(), repeated.end());
  for (const uint32_t index : repeated) {
    warnings.Add(families_[index].lineNumber,
                 "a second family " + XrefText(Text(families_[index].xref)) + "; both are read");
  }
}

bool GedcomTree::Finish(GedcomWarnings& warnings, std::string& error, unsigned threads) {
  if (full_) {
    error = "the tree's names and dates are more than 2 GiB";
    return false;
  }
  if (people_.size() >= static_cast<size_t>(INT32_MAX)) {
    error = "the file holds more than 2,147,483,647 people";
    return false;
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
                   "a second person " + XrefText(xref) + "; families name the first");
      continue;
    }
    entry = static_cast<uint64_t>(person.xrefHash) << 32 | static_cast<uint32_t>(i + 1);
  }
  FindRepeatedFamilies(warnings);
  // Each family's room for its children, in the families' order.
  size_t childLinks = 0;
  for (StoredFamily& family : families_) {
    family.firstChild = static_cast<uint32_t>(childLinks);
    childLinks += family.childCount;
  }
  if (childLinks > UINT32_MAX) {
    error = "the file holds more than 4,294,967,295 CHIL lines";
    return false;
  }
  children_.assign(childLinks, -1);
  // The families in stretches, side by side, their warnings then said in the families' order.
  const size_t stretches = (families_.size() + kFamilyStretch - 1) / kFamilyStretch;
  ParallelInOrder<std::vector<Missing>>(
      stretches, threads,
      [&](size_t i) {
        std::vector<Missing> missing;
        ResolveFamilies(i * kFamilyStretch, std::min(families_.size(), (i + 1) * kFamilyStretch),
                        missing);
        return missing;
      },
      [&](size_t, const std::vector<Missing>& missing) {
        for (const Missing& spouse : missing) {
          if (!spouse.childXref.empty()) {
            warnings.Add(spouse.lineNumber, "a child of the family, " + XrefText(spouse.childXref) +
                                                ", is no person of the file: left out");
            continue;
          }
          warnings.Add(spouse.lineNumber, "a spouse of the family, " + XrefText(Text(spouse.xref)) +
                                              ", is no person of the file: unknown");
        }
        return true;
      });
  return AddChildrenOfParentFamilies(warnings, error);
}

bool GedcomTree::AddChildrenOfParentFamilies(GedcomWarnings& warnings, std::string& error) {
  // Most files say each child on both sides: then nothing is added, and only the FAMC lines'
  // families are looked up, in a table of the families by xref made for it.
  const bool any = std::any_of(people_.begin(), people_.end(), [](const StoredPerson& person) {
    return person.parentFamilies.size != 0;
  });
  if (!any) return true;
  size_t slots = 2;
  while (slots < families_.size() * 2) slots *= 2;
  std::vector<uint64_t> byXref(slots, 0);
  auto slotOf = [&](std::string_view xref, uint32_t hash) {
    for (size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
      const auto index = static_cast<uint32_t>(byXref[slot]);
      if (index == 0) return slot;
      if (static_cast<uint32_t>(byXref[slot] >> 32) == hash &&
          Text(families_[index - 1].xref) == xref) {
        return slot;
      }
    }
  };
  for (size_t i = 0; i < families_.size(); ++i) {
    const std::string_view xref = Text(families_[i].xref);
    if (xref.empty()) continue;
    const uint32_t hash = Hash(xref);
    uint64_t& entry = byXref[slotOf(xref, hash)];
    if (entry == 0) entry = static_cast<uint64_t>(hash) << 32 | static_cast<uint32_t>(i + 1);
  }
  // The children to add, as (family, person), in the people's order.
  std::vector<std::pair<uint32_t, int32_t>> added;
  for (size_t i = 0; i < people_.size(); ++i) {
    std::string_view xrefs = Text(people_[i].parentFamilies);
    while (!xrefs.empty()) {
      const size_t end = xrefs.find(' ');
      const std::string_view xref = xrefs.substr(0, end);
      xrefs.remove_prefix(end == std::string_view::npos ? xrefs.size() : end + 1);
      const auto index = static_cast<uint32_t>(byXref[slotOf(xref, Hash(xref))]);
      if (index == 0) {
        warnings.Add(people_[i].lineNumber, "a family the person is a child of, @" +
                                                std::string(xref) +
                                                "@, is no family of the file: left out");
        continue;
      }
      const std::span<const int32_t> children = familyLinks(index - 1).children;
      const auto person = static_cast<int32_t>(i);
      if (std::find(children.begin(), children.end(), person) != children.end()) continue;
      // The same FAMC twice: this person's additions are the last ones.
      bool twice = false;
      for (auto at = added.rbegin(); at != added.rend() && at->second == person; ++at) {
        twice = twice || at->first == index - 1;
      }
      if (!twice) added.emplace_back(index - 1, person);
    }
  }
  if (added.empty()) return true;
  // Each family's children again, those of its CHIL lines first, then those its FAMC lines add.
  std::stable_sort(added.begin(), added.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (children_.size() + added.size() > UINT32_MAX) {
    error = "the file holds more than 4,294,967,295 children";
    return false;
  }
  std::vector<int32_t> children;
  children.reserve(children_.size() + added.size());
  size_t next = 0;
  for (size_t f = 0; f < families_.size(); ++f) {
    StoredFamily& family = families_[f];
    const std::span<const int32_t> own = familyLinks(f).children;
    const auto first = static_cast<uint32_t>(children.size());
    children.insert(children.end(), own.begin(), own.end());
    for (; next < added.size() && added[next].first == f; ++next) {
      children.push_back(added[next].second);
    }
    family.firstChild = first;
    family.resolvedChildren = static_cast<uint32_t>(children.size()) - first;
    family.childCount = family.resolvedChildren;
  }
  children_ = std::move(children);
  return true;
}

}  // namespace qm::gedcom
