// The export writers with their entries made on several threads write the bytes that one
// thread writes: every list of a made-up tree of a few thousand people, lists merged, CSV with
// and without the byte order mark, the calendar under two names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/icalendar_writer.h"
#include "commands/table_formats.h"
#include "family/calendar_dates.h"
#include "family/gedcom/gedcom_database.h"
#include "family/gedcom/gedcom_source.h"
#include "family/list_rules.h"
#include "tests/support/sample_gedcom.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

class ParallelWritersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path path =
        fs::temp_directory_path() / ("quillmark-parallel-" + std::to_string(::getpid()) + ".ged");
    WriteTestFile(path, SampleGedcom(MakeBenchmarkDatabase(4000, 2000, 11)));
    gedcom::GedcomWarnings warnings("family.ged");
    database_ = ReadGedcomDatabase(path.string(), warnings);
    fs::remove(path);
  }
  static void TearDownTestSuite() { database_.reset(); }

  // The lists of kinds, each over the one tree.
  static std::vector<std::unique_ptr<FamilyList>> Lists(const std::vector<ListKind>& kinds) {
    std::vector<std::unique_ptr<FamilyList>> lists;
    for (const ListKind kind : kinds) {
      lists.push_back(std::make_unique<FamilyList>(
          kind, 2026, MakeFamilySource(MakeGedcomFacts(database_), PolicyOf(kind, 2026))));
    }
    return lists;
  }

  static std::shared_ptr<const GedcomDatabase> database_;
};

std::shared_ptr<const GedcomDatabase> ParallelWritersTest::database_;

std::vector<const FamilyList*> Views(const std::vector<std::unique_ptr<FamilyList>>& lists) {
  std::vector<const FamilyList*> views;
  for (const auto& list : lists) views.push_back(list.get());
  return views;
}

TEST_F(ParallelWritersTest, SeveralThreadsWriteWhatOneWrites) {
  const std::vector<std::vector<ListKind>> kindsTried = {
      {kAllBirthdays},
      {kLivingBirthdays},
      {kAllMarriages},
      {kLivingMarriages},
      {kAllDeaths},
      {kAllBirthdays, kAllMarriages},
      {kLivingBirthdays, kLivingMarriages, kAllDeaths, kAllBirthdays},
  };
  const BatchPlan oneThread{1, 4096};
  const BatchPlan fourThreads{4, 7};
  const CalendarDate from = MakeDate(2026, 12, 22);
  for (const std::vector<ListKind>& kinds : kindsTried) {
    const std::vector<std::unique_ptr<FamilyList>> owned = Lists(kinds);
    const std::vector<const FamilyList*> lists = Views(owned);
    std::string trace;
    for (const ListKind kind : kinds) trace += std::to_string(kind) + " ";
    SCOPED_TRACE("lists " + trace + "of " + std::to_string(lists.front()->size()) + " entries");
    ASSERT_GT(lists.front()->size(), 50u);
    ASSERT_TRUE(lists.front()->ConcurrentReads());

    for (const bool byteOrderMark : {false, true}) {
      SCOPED_TRACE(byteOrderMark ? "CSV with the byte order mark" : "CSV");
      std::ostringstream one;
      std::ostringstream four;
      WriteCsv(lists, from, byteOrderMark, one, oneThread);
      WriteCsv(lists, from, byteOrderMark, four, fourThreads);
      EXPECT_EQ(four.str(), one.str());
      std::ostringstream chosen;
      WriteCsv(lists, from, byteOrderMark, chosen);
      EXPECT_EQ(chosen.str(), one.str());
    }

    for (const char* name : {"All birthdays (family)", "Müller, Weber; and others"}) {
      SCOPED_TRACE(std::string("calendar ") + name);
      CalendarSettings settings;
      settings.calendarName = name;
      settings.stamp = 1767225600;
      settings.from = from;
      std::ostringstream one;
      std::ostringstream four;
      settings.batches = oneThread;
      WriteCalendar(lists, settings, one);
      settings.batches = fourThreads;
      WriteCalendar(lists, settings, four);
      EXPECT_EQ(four.str(), one.str());
      EXPECT_NE(one.str().find("BEGIN:VEVENT"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qm::testing
