#include "lists/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/run_error.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/list_fixture.h"

namespace qm::testing {
namespace {

// The progress the collection tells, each position with its total.
struct RecordedProgress final : ProgressDisplay {
  mutable std::vector<std::pair<int32_t, int32_t>> shown;
  void Show(int32_t position, int32_t total) const override { shown.emplace_back(position, total); }
};

class SelectionTest : public ListTest {
 protected:
  void CollectWithProgress() { CollectEntries(machine().files, settings_, entries_, &progress_); }
  std::vector<int32_t> Collect(int16_t kind) {
    settings_.listKind = kind;
    CollectWithProgress();
    return Entries();
  }

  RecordedProgress progress_;
};

TEST_F(SelectionTest, BirthdayListsAdmitByMarkDateAndAge) {
  // currentYear is 2026.
  const struct {
    const char* label;
    Person person;
    // The living limit is inclusive: 2026 - 1921 = 105 is admitted, 2026 - 1920 = 106 is not. A
    // missing year counts as year 0, giving 2026 years, so that row is in the full list alone. A
    // birth in 2030 gives -4, which passes.
    bool inAll, inLiving;
  } people[] = {
      {"a full date", {"Ann", "Smith", Date(12, 1, 1950)}, true, true},
      {"a year only", {"Bo", "Lind", Date(0, 0, 1960)}, false, false},
      {"no day", {"Cy", "Lind", Date(0, 3, 1960)}, false, false},
      {"no month", {"Di", "Lind", Date(5, 0, 1960)}, false, false},
      {"day and month, no year", {"Ed", "Lind", Date(5, 3, 0)}, true, false},
      {"born 105 years ago", {"Flo", "Lind", Date(1, 6, 1921)}, true, true},
      {"born 106 years ago", {"Gus", "Lind", Date(1, 6, 1920)}, true, false},
      {"born in a later year", {"Hal", "Lind", Date(1, 6, 2030)}, true, true},
      {"mark D", {"Ida", "Lind", Date(1, 6, 1990), kNoDate, 'D'}, false, false},
      {"mark d", {"Jo", "Lind", Date(1, 6, 1990), kNoDate, 'd'}, true, true},
      {"a death date", {"Kai", "Lind", Date(1, 6, 1990), Date(2, 2, 2020)}, true, false},
      {"a death year only", {"Liv", "Lind", Date(1, 6, 1990), Date(0, 0, 2020)}, true, false},
      {"no birth date", {"Max", "Lind"}, false, false},
      {"a status for a birth", {"Ned", "Lind", Date(5, 13, 1950)}, false, false},
      {"an about date", {"Ola", "Lind", Date(7, 8, 1970, 1)}, true, true},
  };
  std::vector<int32_t> all, living;
  for (const auto& entry : people) {
    // The expected numbers are gathered in the order of adding, which is also the ascending order
    // of the walk, so the lists can be compared without sorting.
    const int32_t rin = Add(entry.person);
    if (entry.inAll) all.push_back(rin);
    if (entry.inLiving) living.push_back(rin);
  }
  WriteDatabase();

  EXPECT_EQ(Collect(kAllBirthdays), all);
  EXPECT_EQ(Collect(kLivingBirthdays), living);
  // Each list is built afresh at the size of the walked file, index 0 unused.
  EXPECT_EQ(entries_.entryKeys.size(), std::size(people) + 1);
  EXPECT_EQ(entries_.entryRecords.size(), std::size(people) + 1);
  EXPECT_EQ(entries_.entryKeys[0], 0);
  // Ann, born 12 January 1950, is the first record and the first admitted, so her key stands at
  // index 1: 1,000,000 + 120,000 + 1950 = 1,121,950.
  EXPECT_EQ(entries_.entryKeys[1], 1'000'000 + 12 * 10'000 + 1950);
}

TEST_F(SelectionTest, AnniversaryListsAdmitByMarkDateAndSpouses) {
  const int32_t alive = Add(Person{"Ann", "Smith"});
  const int32_t dead = Add(Person{"Bob", "Smith", kNoDate, Date(1, 1, 2000)});
  // A death year alone makes the date non-empty, and that is enough to count this spouse as dead.
  const int32_t alsoDead = Add(Person{"Cy", "Jones", kNoDate, Date(0, 0, 2010)});
  // The mark of a spouse's own record plays no part in the marriage lists; only the death date is
  // looked at.
  const int32_t aliveMarkedD = Add(Person{"Di", "Jones", kNoDate, kNoDate, 'D'});
  // The spouse fields are filled inside braces, where narrowing a run-time int32_t is an error.
  // Passing the RIN through an int16_t parameter converts it outside them.
  const auto at = [](int16_t rin) { return rin; };

  const PafDate june1990 = Date(12, 6, 1990);
  const struct {
    const char* label;
    Marriage marriage;
    // Mark X shows the two rules apart: the full list excludes only D in either case, while the
    // living list demands a blank or N. The year limit is inclusive here too: 2026 - 1942 = 84
    // stays, 1941 gives 85 and drops out.
    bool inAll, inLiving;
  } marriages[] = {
      {"a blank mark", {at(alive), at(aliveMarkedD), june1990, ' '}, true, true},
      {"mark D", {at(alive), at(alive), june1990, 'D'}, false, false},
      {"mark d", {at(alive), at(alive), june1990, 'd'}, false, false},
      {"mark N", {at(alive), at(alive), june1990, 'N'}, true, true},
      {"mark n", {at(alive), at(alive), june1990, 'n'}, true, true},
      {"mark X", {at(alive), at(alive), june1990, 'X'}, true, false},
      {"a zero mark", {at(alive), at(alive), june1990, '\0'}, true, false},
      {"84 years ago", {at(alive), at(alive), Date(1, 6, 1942)}, true, true},
      {"85 years ago", {at(alive), at(alive), Date(1, 6, 1941)}, true, false},
      {"a later year", {at(alive), at(alive), Date(1, 6, 2031)}, true, true},
      {"one spouse died", {at(dead), at(alive), june1990}, true, true},
      {"the other spouse died", {at(alive), at(dead), june1990}, true, true},
      {"both spouses died", {at(dead), at(alsoDead), june1990}, true, false},
      {"no first spouse", {0, at(dead), june1990}, true, true},
      {"no second spouse", {at(dead), 0, june1990}, true, true},
      {"no spouses", {0, 0, june1990}, true, true},
      {"no date", {at(alive), at(alive), kNoDate}, false, false},
      {"no day", {at(alive), at(alive), Date(0, 6, 1990)}, false, false},
      {"no year", {at(alive), at(alive), Date(12, 6, 0)}, true, false},
  };
  std::vector<int32_t> all, living;
  for (const auto& entry : marriages) {
    const int32_t mrin = Add(entry.marriage);
    if (entry.inAll) all.push_back(mrin);
    if (entry.inLiving) living.push_back(mrin);
  }
  // Were RIN 0 read, the header's bytes would pass for a death date.
  WriteDatabase(Date(1, 1, 1900));

  EXPECT_EQ(Collect(kAllMarriages), all);
  EXPECT_EQ(Collect(kLivingMarriages), living);
  // The size follows the marriages walked, 19 + 1 = 20, and neither the four people nor the number
  // admitted.
  EXPECT_EQ(entries_.entryRecords.size(), std::size(marriages) + 1);
}

TEST_F(SelectionTest, AnEmptyFileGivesAnEmptyListAndNoProgress) {
  Add(Person{"Ann", "Smith", Date(12, 1, 1950)});
  WriteDatabase();
  settings_.individualCount = 0;
  settings_.marriageCount = 0;
  for (int16_t kind : {kAllBirthdays, kLivingBirthdays, kAllMarriages, kLivingMarriages}) {
    SCOPED_TRACE(kind);
    entries_.entryCount = 7;
    EXPECT_EQ(Collect(kind), std::vector<int32_t>{});
    EXPECT_EQ(entries_.entryRecords.size(), 1u);
  }
  EXPECT_TRUE(progress_.shown.empty());
}

TEST_F(SelectionTest, TooManyRecordsIsASubscriptErrorBeforeAnythingIsRead) {
  WriteDatabase();
  const struct {
    int16_t kind;
    int32_t individuals, marriages;
  } cases[] = {
      {kAllBirthdays, 16384, 0},        {kLivingBirthdays, -1, 0}, {kAllMarriages, 0, 16384},
      {kLivingMarriages, 5, 1'000'000}, {kAllMarriages, 5, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + ": " + std::to_string(c.individuals) + ", " +
                 std::to_string(c.marriages));
    settings_.individualCount = c.individuals;
    settings_.marriageCount = c.marriages;
    settings_.listKind = c.kind;
    try {
      CollectWithProgress();
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_STREQ(error.what(), "Subscript out of range");
    }
  }
  EXPECT_TRUE(progress_.shown.empty());  // no record was examined
}

TEST_F(SelectionTest, TheLargestFileStillFits) {
  Add(Person{"Ann", "Smith", Date(12, 1, 1950)});
  WriteDatabase();
  settings_.individualCount = 16383;  // the records past the file's end read as zeros
  EXPECT_EQ(Collect(kAllBirthdays), std::vector<int32_t>{1});
  EXPECT_EQ(entries_.entryRecords.size(), 16384u);
  ASSERT_EQ(progress_.shown.size(), 16383u);
  EXPECT_EQ(progress_.shown.back(), std::make_pair(16383, 16383));
}

TEST_F(SelectionTest, ProgressIsShownBeforeEachRecordIsRead) {
  WriteDatabase();
  std::filesystem::remove(directory() / "INDIV2.DAT");
  std::filesystem::create_directory(directory() / "INDIV2.DAT");  // unreadable
  settings_.individualCount = 200;
  settings_.listKind = kAllBirthdays;
  EXPECT_THROW(CollectWithProgress(), RunError);
  EXPECT_EQ(progress_.shown, (std::vector<std::pair<int32_t, int32_t>>{{1, 200}}));
}

TEST_F(SelectionTest, SortingPutsTheListInCalendarOrder) {
  const struct {
    PafDate birth;
    int order;  // place after sorting
  } people[] = {
      {Date(12, 1, 1950), 2},  {Date(5, 3, 0), 3},    {Date(5, 3, 1900), 4},
      {Date(31, 12, 1800), 5}, {Date(1, 1, 2000), 1},
  };
  for (const auto& person : people) Add(Person{"Ann", "Smith", person.birth});
  WriteDatabase();
  settings_.listKind = kAllBirthdays;
  CollectEntries(machine().files, settings_, entries_, nullptr);
  SortEntries(entries_);
  std::vector<int32_t> expected(std::size(people));
  for (size_t i = 0; i < std::size(people); ++i) {
    expected[people[i].order - 1] = static_cast<int32_t>(i + 1);
  }
  EXPECT_EQ(Entries(), expected);
}

// Equal keys end in the order the Shell sort's steps give, not in the order collected.
TEST_F(SelectionTest, EqualKeysEndWhereTheSortStepsLeaveThem) {
  for (PafDate birth : {Date(12, 1, 1950), Date(12, 1, 1950), Date(5, 1, 1930), Date(1, 3, 1900),
                        Date(1, 3, 1900)}) {
    Add(Person{"Ann", "Smith", birth});
  }
  WriteDatabase();
  settings_.listKind = kAllBirthdays;
  CollectEntries(machine().files, settings_, entries_, nullptr);
  SortEntries(entries_);
  EXPECT_EQ(Entries(), (std::vector<int32_t>{3, 2, 1, 4, 5}));
}

TEST(SortEntriesTest, ShortListsStayAsTheyAre) {
  // With 0 or 1 entries the first gap, n / 2, is 0 and no pass runs.
  for (const std::vector<int32_t>& records : {std::vector<int32_t>{}, {42}}) {
    SCOPED_TRACE(records.size());
    ListEntries list;
    list.entryCount = static_cast<int32_t>(records.size());
    list.entryKeys.assign(records.size() + 1, 0);
    list.entryRecords.assign(records.size() + 1, 0);
    if (!records.empty()) {
      list.entryKeys[1] = 12'345'678;
      list.entryRecords[1] = records[0];
    }
    const std::vector<int32_t> before = list.entryRecords;
    SortEntries(list);
    EXPECT_EQ(list.entryRecords, before);
  }
}

TEST(SortEntriesTest, OrdersAnyListAndMovesEachRecordWithItsKey) {
  // The fixed seed gives the same lists on every run.
  std::mt19937 random(7);
  for (int32_t n : {2, 3, 17, 1000, 16383}) {
    SCOPED_TRACE(n);
    ListEntries list;
    list.entryCount = n;
    // Index 0 gets a value below any key made here, so the checks after the sort reveal whether
    // the unused slot was touched.
    list.entryKeys.assign(n + 1, -1);
    list.entryRecords.assign(n + 1, -1);
    for (int32_t i = 1; i <= n; ++i) {
      list.entryRecords[i] = i;
      // Only 50 different keys exist, so the longer lists hold many equal ones.
      list.entryKeys[i] = static_cast<int32_t>(random() % 50) * 10'000 + 1;
    }
    // Record i starts at index i, so this copy gives the original key of a record wherever the
    // sort moves it.
    const std::vector<int32_t> keyOf = list.entryKeys;
    SortEntries(list);
    EXPECT_EQ(list.entryKeys[0], -1);
    EXPECT_EQ(list.entryRecords[0], -1);
    // Numbers within 1 to n and none seen twice together prove that no record was lost or
    // duplicated.
    std::vector<bool> seen(n + 1, false);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t record = list.entryRecords[i];
      ASSERT_GE(record, 1);
      ASSERT_LE(record, n);
      EXPECT_FALSE(seen[record]);
      seen[record] = true;
      EXPECT_EQ(list.entryKeys[i], keyOf[record]);
      if (i > 1) {
        EXPECT_LE(list.entryKeys[i - 1], list.entryKeys[i]);
      }
    }
  }
}

}  // namespace
}  // namespace qm::testing
