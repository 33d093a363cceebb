#include "family/entries_source.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "family/calendar_dates.h"
#include "family/database_list.h"
#include "family/entry_texts.h"
#include "family/family_list.h"
#include "tests/support/real_file_system.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm::testing {
namespace {

// An occurrence as an output reads it, and its entry's date and names.
using Seen = std::tuple<int, int32_t, int, int, bool, std::string, std::string>;

std::vector<Seen> Occurrences(const FamilyList& list, CalendarDate from, CalendarDate to) {
  std::vector<Seen> seen;
  FamilyOccurrences walk = list.Occurrences(from, to);
  for (Occurrence occurrence; walk.Next(occurrence);) {
    const FamilyEntry entry = list.Entry(occurrence.index);
    EXPECT_EQ(occurrence.record, entry.record);
    seen.emplace_back(
        static_cast<int>(std::chrono::sys_days{occurrence.day}.time_since_epoch().count()),
        occurrence.record, occurrence.countedYears, occurrence.yearsSince, occurrence.moved,
        entry.dateText, EntryNames(entry));
  }
  return seen;
}

// A list read from a PAF database, then given to the entries source as another database's
// reader would give it: the same occurrences, counted the same, from the entries' own fields.
TEST(EntriesSourceTest, CountsAsTheListFromTheDatabaseDoes) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quillmark-entries-" + std::to_string(::getpid()));
  const std::unique_ptr<HostFileSystem> files = MakeRealFileSystem();
  for (const char* description :
       {QUILLMARK_EXPORT_FAMILY, QUILLMARK_EXPORT_CASES, QUILLMARK_DEMO_DESCRIPTION}) {
    std::filesystem::remove_all(root);
    WritePafDatabase(ParseDescription(ReadTestFile(description)), root);
    for (const ListKind kind :
         {kAllBirthdays, kLivingBirthdays, kAllMarriages, kLivingMarriages, kAllDeaths}) {
      SCOPED_TRACE(std::string(description) + ", list " + std::to_string(kind));
      const CalendarDate from = MakeDate(2026, 12, 22);
      const DatabaseList database(*files, root.string(), kind, from);
      const FamilyList& paf = database.list();
      std::vector<FamilyEntry> entries;
      for (size_t i = paf.size(); i-- > 0;) entries.push_back(paf.Entry(i));  // any order
      const FamilyList read(kind, paf.currentYear(), MakeEntriesSource(kind, entries));

      ASSERT_EQ(read.size(), paf.size());
      std::vector<Seen> expected = Occurrences(paf, MakeDate(1999, 1, 1), MakeDate(2031, 12, 31));
      std::vector<Seen> got = Occurrences(read, MakeDate(1999, 1, 1), MakeDate(2031, 12, 31));
      // Entries of one day and year may stand in either order.
      std::sort(expected.begin(), expected.end());
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected);
      for (size_t i = 0; i < read.size(); ++i) {
        const Occurrence next = read.NextOccurrence(i, from);
        size_t same = 0;
        while (paf.Entry(same).record != next.record) ++same;
        const Occurrence want = paf.NextOccurrence(same, from);
        EXPECT_EQ(std::tie(next.day, next.countedYears, next.moved),
                  std::tie(want.day, want.countedYears, want.moved))
            << "record " << next.record;
      }
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qm::testing
