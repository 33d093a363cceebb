// The family tree as a list needs it: the people with their names, sex, births and deaths, and
// the couples with their marriages and children. Nothing else of a GEDCOM file is kept.
//
// A million people fit in about a hundred megabytes: the texts (xrefs, names, dates as written)
// lie in one store of 1 MiB blocks and each record holds 8-byte references into it; records
// are kept in chunks (std::deque), so nothing is copied as the tree grows. The views a person
// or a family gives are valid while the tree lives.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_limits.h"
#include "gedcom/gedcom_warnings.h"

namespace qm::gedcom {

// A person's SEX as recorded: M, F, or anything else (X, U, none) as not recorded.
enum class Sex : uint8_t { kUnknown, kMale, kFemale };

struct GedcomPerson {
  std::string_view xref;        // without its @s
  std::string_view givenNames;  // UTF-8 (NFC), blanks collapsed
  std::string_view surname;
  std::string_view nameSuffix;  // what follows the surname ("Jr."), when the name has one
  bool named = false;           // a NAME with any part
  GedcomDate birth;             // the first BIRT's DATE; empty when none
  bool dead = false;            // a DEAT, BURI or CREM is recorded, dated or not
  GedcomDate death;             // the first DEAT's DATE
  int64_t lineNumber = 0;       // of its INDI line
  Sex sex = Sex::kUnknown;
  std::string_view uid;  // the record's first UID (7.0) or _UID (5.5.1), "" for none
};

struct GedcomFamily {
  std::string_view xref;
  std::optional<size_t> husband;  // the person HUSB points to, when the tree holds one
  std::optional<size_t> wife;
  GedcomDate marriage;    // the first MARR's DATE
  bool divorced = false;  // a DIV or ANUL is recorded
  bool annulled = false;  // the first of them is an ANUL
  GedcomDate separation;  // the first DIV's or ANUL's DATE
  int64_t lineNumber = 0;
  std::string_view uid;
};

// The hash the index of people by xref uses: keyed anew for each run of the program, so that
// no file can be made whose xrefs fall on one slot (the same for every tree of a run).
uint32_t XrefHash(std::string_view xref);

// A family's links, the person indexes of its spouses (-1 for none) and of its children (the
// CHIL lines the tree holds a person for, in the order written): what a walk over the
// family needs, without the family's texts.
struct FamilyLinks {
  int32_t husband = -1;
  int32_t wife = -1;
  std::span<const int32_t> children;
};

class GedcomTree {
 public:
  GedcomTree();
  ~GedcomTree();
  GedcomTree(GedcomTree&&) noexcept;
  GedcomTree& operator=(GedcomTree&&) noexcept;

  size_t peopleCount() const { return people_.size(); }
  size_t familyCount() const { return families_.size(); }
  GedcomPerson person(size_t index) const;
  GedcomFamily family(size_t index) const;
  std::string_view personXref(size_t index) const { return Text(people_[index].xref); }
  std::string_view familyXref(size_t index) const { return Text(families_[index].xref); }
  Sex personSex(size_t index) const { return static_cast<Sex>(people_[index].sex); }
  // Valid once the tree is finished.
  FamilyLinks familyLinks(size_t index) const;
  // Asks the memory for what person(index) or family(index) will read, for a reader that knows
  // which it takes a few steps ahead: the record itself, or (once that is at hand) its texts and
  // a family's spouses. A list in calendar order takes the records in no order of the file's.
  void PrefetchPerson(size_t index, bool texts) const;
  void PrefetchFamily(size_t index, bool spouses) const;

  // The person of that xref (the first, if two share it).
  std::optional<size_t> FindPerson(std::string_view xref) const;

  // Building, for the reader: the texts are copied into the tree's store.
  struct PersonParts {
    std::string_view xref, givenNames, surname, nameSuffix, uid;
    bool named = false;
    GedcomDate birth;
    bool dead = false;
    GedcomDate death;
    int64_t lineNumber = 0;
    Sex sex = Sex::kUnknown;
    // The FAMC pointers, each xref followed by one blank.
    std::string_view parentFamilyXrefs;
  };
  struct FamilyParts {
    std::string_view xref, husbandXref, wifeXref, uid;
    // The CHIL pointers, each xref followed by one blank.
    std::string_view childXrefs;
    uint32_t childCount = 0;
    GedcomDate marriage;
    bool divorced = false;
    bool annulled = false;
    GedcomDate separation;
    int64_t lineNumber = 0;
  };
  void AddPerson(const PersonParts& parts);
  void AddFamily(const FamilyParts& parts);
  // Takes on the people and families of the tree of a later part of the file, read on its own
  // and not finished, whose lines are numbered from after lineOffset; part is left empty. False
  // when the texts together pass the store's bound (full() is then set).
  bool Append(GedcomTree&& part, int64_t lineOffset);
  // Whether a text could not be stored: the store's bound (kLongestTextStore) was reached, and
  // the tree is not the file's.
  bool full() const { return full_; }
  // Indexes the people by xref and finds each family's spouses and children; a second person of
  // an xref, or a spouse or child the tree does not hold, is a warning. threads share the finding
  // of the spouses. False with error set when the tree cannot be indexed (full, or too many
  // people).
  bool Finish(GedcomWarnings& warnings, std::string& error, unsigned threads = 1);

 private:
  // A text in the store.
  struct TextRef {
    uint32_t offset = 0;
    uint32_t size = 0;
  };
  struct StoredDate {
    TextRef text;
    int16_t year = 0;
    int16_t secondYear = 0;
    uint8_t day = 0;
    uint8_t month = 0;
    uint8_t qualifier = 0;
    uint8_t calendar = 0;
    bool beforeCommonEra = false;
  };
  struct StoredPerson {
    TextRef xref, givenNames, surname, nameSuffix, uid, parentFamilies;
    StoredDate birth, death;
    int64_t lineNumber = 0;
    uint32_t xrefHash = 0;
    bool named = false;
    bool dead = false;
    uint8_t sex = 0;
  };
  struct StoredFamily {
    TextRef xref, husbandXref, wifeXref, childXrefs, uid;
    StoredDate marriage, separation;
    int64_t lineNumber = 0;
    uint32_t husbandHash = 0, wifeHash = 0;
    int32_t husband = -1, wife = -1;
    // The family's children in children_: from firstChild, childCount of them as written, of
    // which the first resolvedChildren are people of the tree once it is finished.
    uint32_t firstChild = 0, childCount = 0, resolvedChildren = 0;
    bool divorced = false;
    bool annulled = false;
  };

  TextRef Store(std::string_view text);
  // A text of a tree appended: its block texts shift bytes on, its long ones after longTexts.
  static TextRef Moved(TextRef ref, size_t shift, size_t longTexts);
  std::string_view Text(TextRef ref) const;
  void PrefetchText(TextRef ref) const;
  StoredDate StoreDate(const GedcomDate& date);
  GedcomDate Date(const StoredDate& date) const;
  // The person of a family's spouse xref, -1 for none; missing is set when the tree holds none.
  int32_t Resolve(TextRef xref, uint32_t hash, bool& missing) const;
  // Finds the spouses of families [begin, end), each spouse missing a warning in missing.
  struct Missing {
    int64_t lineNumber = 0;
    TextRef xref;
    std::string childXref;  // for a child, which has no text of its own in the store
  };
  // A second family of an xref is a warning.
  void FindRepeatedFamilies(GedcomWarnings& warnings) const;
  void ResolveFamilies(size_t begin, size_t end, std::vector<Missing>& missing);
  void ResolveChildren(StoredFamily& family, std::vector<Missing>& missing);
  // Adds to each family the people whose FAMC names it and its CHIL lines leave out.
  // False, with error, where the children are more than the tree can hold.
  bool AddChildrenOfParentFamilies(GedcomWarnings& warnings, std::string& error);
  void Prefetch(uint32_t hash) const;
  // The slot of xref in byXref_: its person's, or the empty one where it would go.
  size_t Slot(std::string_view xref, uint32_t hash) const;
  static uint32_t Hash(std::string_view xref) { return XrefHash(xref); }

  static constexpr size_t kBlockSize = kTextBlock;
  bool full_ = false;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t blockUsed_ = kBlockSize;       // of the last block
  std::vector<std::string> longTexts_;  // texts of more than a quarter block, each its own
  std::deque<StoredPerson> people_;
  std::deque<StoredFamily> families_;
  std::vector<int32_t> children_;  // the families' children, family by family
  // The people by xref: an open-addressed table, twice as many slots as people, each the xref's
  // keyed hash (high 32 bits) and the person's index + 1 (low 32 bits; 0 an empty slot), so that a
  // probe reads a person's xref only when the hashes agree.
  std::vector<uint64_t> byXref_;
};

}  // namespace qm::gedcom
