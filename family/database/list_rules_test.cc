// The list rules over both readers: what an occurrence counts, a marriage's end in every shape
// each format can record, the limits at their edges, and the order of ties and of far years.
#include "family/list_rules.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "family/calendar_dates.h"
#include "family/database/database_list.h"
#include "family/entry_texts.h"
#include "tests/support/real_file_system.h"
#include "tools/paf_writer.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

class ListRulesTest : public ::testing::Test {
 protected:
  ListRulesTest()
      : root_(fs::temp_directory_path() /
              ("quillmark-rules-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        files_(MakeRealFileSystem()) {
    fs::create_directories(root_);
  }
  ~ListRulesTest() override { fs::remove_all(root_); }

  DatabasePath Paf(const std::string& description) {
    WritePafDatabase(ParseDescription(description), root_ / "paf");
    return FindDatabase((root_ / "paf").string());
  }
  DatabasePath Gedcom(const std::string& records) {
    std::ofstream(root_ / "family.ged") << "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                                        << records << "0 TRLR\n";
    return FindDatabase((root_ / "family.ged").string());
  }

  // Each entry of the list, in list order, as its next occurrence on or after from says it.
  std::vector<std::string> Said(const DatabasePath& database, ListKind kind, CalendarDate from,
                                const ListPolicy& policy = {}) {
    const DatabaseList lists(*files_, database, kind, from, policy);
    const FamilyList& list = lists.list();
    std::vector<std::string> said;
    for (size_t i = 0; i < list.size(); ++i) {
      said.push_back(
          OccurrenceSummary(list.occasion(), list.Entry(i), list.NextOccurrence(i, from)));
    }
    return said;
  }

  fs::path root_;
  std::unique_ptr<HostFileSystem> files_;
};

// What an occurrence on 3 March 2027 (or the day after) counts, by the same rules for a PAF
// database and a GEDCOM file: the years reached, or what is known where they are not counted.
TEST_F(ListRulesTest, WhatAnOccurrenceCountsInBothFormats) {
  const DatabasePath paf =
      Paf("individual 1: Ann /A/; born 3 Mar 1950\n"
          "individual 2: Bob /B/; born ABT 3 Mar 1950\n"
          "individual 3: Cy /C/; born 3 Mar 1950; died 1 Jan 2000\n"
          "individual 4: Di /D/; born 3 Mar 1921\n"
          "individual 5: Ed /E/; born 3 Mar 1922\n"
          "individual 6: Flo /F/; born 3 Mar 1950; died 3 Mar 2027\n"
          "individual 7: Gil /G/; born 3 Mar 1950; died 2027\n"
          "individual 8: Hal /H/; born 3 Mar 1950; died 2 Mar 2027\n"
          "individual 9: Ida /I/; born 3 Mar 1950; died status 27\n"
          "marriage 1: 1 + 0; married 3 Mar 1980\n"
          "marriage 2: 1 + 3; married 3 Mar 1980\n"
          "marriage 3: 1 + 6; married 3 Mar 1980\n"
          "marriage 4: 7 + 1; married 3 Mar 1980\n"
          "marriage 5: 8 + 1; married 3 Mar 1980\n"
          "marriage 6: 9 + 1; married 3 Mar 1980\n"
          "marriage 7: 1 + 0; married 3 Mar 1943\n"
          "marriage 8: 1 + 0; married 3 Mar 1942\n");
  const DatabasePath gedcom = Gedcom(
      "0 @I1@ INDI\n1 NAME Ann /A/\n1 BIRT\n2 DATE 3 MAR 1950\n"
      "0 @I2@ INDI\n1 NAME Bob /B/\n1 BIRT\n2 DATE ABT 3 MAR 1950\n"
      "0 @I3@ INDI\n1 NAME Cy /C/\n1 BIRT\n2 DATE 3 MAR 1950\n1 DEAT\n2 DATE 1 JAN 2000\n"
      "0 @I4@ INDI\n1 NAME Di /D/\n1 BIRT\n2 DATE 3 MAR 1921\n"
      "0 @I5@ INDI\n1 NAME Ed /E/\n1 BIRT\n2 DATE 3 MAR 1922\n"
      "0 @I6@ INDI\n1 NAME Flo /F/\n1 BIRT\n2 DATE 3 MAR 1950\n1 DEAT\n2 DATE 3 MAR 2027\n"
      "0 @I7@ INDI\n1 NAME Gil /G/\n1 BIRT\n2 DATE 3 MAR 1950\n1 DEAT\n2 DATE 2027\n"
      "0 @I8@ INDI\n1 NAME Hal /H/\n1 BIRT\n2 DATE 3 MAR 1950\n1 DEAT\n2 DATE 2 MAR 2027\n"
      "0 @I9@ INDI\n1 NAME Ida /I/\n1 BIRT\n2 DATE 3 MAR 1950\n1 DEAT Y\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 3 MAR 1980\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 MARR\n2 DATE 3 MAR 1980\n"
      "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I6@\n1 MARR\n2 DATE 3 MAR 1980\n"
      "0 @F4@ FAM\n1 HUSB @I7@\n1 WIFE @I1@\n1 MARR\n2 DATE 3 MAR 1980\n"
      "0 @F5@ FAM\n1 HUSB @I8@\n1 WIFE @I1@\n1 MARR\n2 DATE 3 MAR 1980\n"
      "0 @F6@ FAM\n1 HUSB @I9@\n1 WIFE @I1@\n1 MARR\n2 DATE 3 MAR 1980\n"
      "0 @F7@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 3 MAR 1943\n"
      "0 @F8@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 3 MAR 1942\n");
  const CalendarDate from = MakeDate(2027, 3, 3);
  // In list order: by year, then by record.
  const std::vector<std::string> birthdays = {
      "Di D born 1921, 106 years ago",  // past the living lists' 105 years
      "Ed E turns 105",
      "Ann A turns 77",
      "Bob B born about 1950",
      "* Cy C born 1950, 77 years ago",  // one who died
      "* Flo F born 1950, 77 years ago",
      "* Gil G born 1950, 77 years ago",
      "* Hal H born 1950, 77 years ago",
      "* Ida I born 1950, 77 years ago",  // a death without a date
  };
  const std::vector<std::string> anniversaries = {
      "Ann A and Unknown married 1942, 85 years ago",  // past the marriage limit
      "Ann A and Unknown: 84th wedding anniversary",   // the limit
      "Ann A and Unknown: 47th wedding anniversary",
      "Ann A and Cy C married 1980, until 2000",    // a spouse died before the day
      "Ann A and Flo F: 47th wedding anniversary",  // died on the anniversary itself
      "Gil G and Ann A: 47th wedding anniversary",  // died that year, day unknown
      "Hal H and Ann A married 1980, until 2027",   // died the day before
      "Ida I and Ann A married 1980",               // died, no date known
  };
  for (const DatabasePath& database : {paf, gedcom}) {
    SCOPED_TRACE(database.path);
    EXPECT_EQ(Said(database, kAllBirthdays, from), birthdays);
    EXPECT_EQ(Said(database, kAllMarriages, from), anniversaries);
    // The living limit, set lower: past it, and within it.
    ListPolicy policy;
    policy.livingLimit = 76;
    EXPECT_EQ(Said(database, kAllBirthdays, from, policy)[2], "Ann A born 1950, 77 years ago");
    EXPECT_EQ(Said(database, kLivingBirthdays, from, policy), std::vector<std::string>{});
    policy.livingLimit = 77;
    EXPECT_EQ(Said(database, kLivingBirthdays, from, policy),
              (std::vector<std::string>{"Ann A turns 77", "Bob B born about 1950"}));
  }
  // The current marriages: a PAF database's hold a couple with one spouse living; a GEDCOM
  // file's none of whom a spouse is known to have died. Both stop at the marriage limit.
  EXPECT_EQ(Said(paf, kLivingMarriages, from),
            std::vector<std::string>(anniversaries.begin() + 1, anniversaries.end()));
  EXPECT_EQ(Said(gedcom, kLivingMarriages, from),
            (std::vector<std::string>{anniversaries[1], anniversaries[2]}));
}

// Every way a GEDCOM file ends a marriage, told as a past wedding; an ended marriage is never
// current, and counts its years only on the days before it ended.
TEST_F(ListRulesTest, AMarriageThatHasEndedIsToldAsAPastWedding) {
  std::string records =
      "0 @I1@ INDI\n1 NAME Karl /Müller/\n"
      "0 @I2@ INDI\n1 NAME Anna /Müller/\n"
      "0 @I3@ INDI\n1 NAME Otto /Lang/\n1 BURI\n2 DATE 1999\n"
      "0 @I4@ INDI\n1 NAME Eva /Lang/\n1 CREM\n"
      "0 @I5@ INDI\n1 NAME Max /Roth/\n1 DEAT\n2 DATE 12 MAY 1999\n";
  const char* families[] = {
      "1 DIV\n2 DATE 2015\n", "1 DIV\n", "1 ANUL\n2 DATE ABT 1980\n", "1 ANUL\n", "",
  };
  int number = 0;
  for (const char* end : families) {
    records += "0 @F" + std::to_string(++number) + "@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n" +
               "2 DATE 3 MAR 1973\n" + end;
  }
  records += "0 @F8@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 MARR\n2 DATE 3 MAR 1973\n";
  records += "0 @F9@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 MARR\n2 DATE ABT 3 MAR 1973\n";
  records +=
      "0 @F10@ FAM\n1 HUSB @I5@\n1 WIFE @I2@\n1 MARR\n2 DATE 3 MAR 1973\n1 DIV\n2 DATE 2010\n";
  const DatabasePath gedcom = Gedcom(records);
  EXPECT_EQ(Said(gedcom, kAllMarriages, MakeDate(2027, 1, 1)),
            (std::vector<std::string>{
                "Karl and Anna MÜLLER married 1973, divorced 2015",
                "Karl and Anna MÜLLER married 1973, divorced",
                "Karl and Anna MÜLLER married 1973, annulled 1980",
                "Karl and Anna MÜLLER married 1973, annulled",
                "Karl and Anna MÜLLER: 54th wedding anniversary",
                "Otto LANG and Anna MÜLLER married 1973",  // buried: dead, no death's date
                "Karl MÜLLER and Eva LANG married about 1973",
                "Max ROTH and Anna MÜLLER married 1973, divorced 2010",
            }));
  // Before its end, a marriage counted its years.
  EXPECT_EQ(Said(gedcom, kAllMarriages, MakeDate(2000, 1, 1)).front(),
            "Karl and Anna MÜLLER: 27th wedding anniversary");
  EXPECT_EQ(Said(gedcom, kLivingMarriages, MakeDate(2027, 1, 1)),
            std::vector<std::string>{"Karl and Anna MÜLLER: 54th wedding anniversary"});
}

// One order for both formats: by month, day and year, then the records as read, six born on
// one day too (a PAF list by RIN, a GEDCOM one in the file's order); years past 4095 by their
// own year, shown as written and never before it.
TEST_F(ListRulesTest, TiesKeepTheOrderReadAndFarYearsTheirOwn) {
  // Twelve people, every other one born on 4 July 1950, the rest on 1 January 1950.
  std::string description, records;
  std::vector<std::string> six, others;
  for (int i = 1; i <= 12; ++i) {
    const std::string n = std::to_string(i);
    const bool july = i % 2 == 1;
    description +=
        "individual " + n + ": P" + n + " /Same/; born " + (july ? "4 Jul" : "1 Jan") + " 1950\n";
    records += "0 @I" + n + "@ INDI\n1 NAME P" + n + " /Same/\n1 BIRT\n2 DATE " +
               (july ? "4 JUL" : "1 JAN") + " 1950\n";
    (july ? six : others).push_back("P" + n + " SAME turns 77");
  }
  six.insert(six.begin(), others.begin(), others.end());
  const CalendarDate from = MakeDate(2027, 1, 1);
  EXPECT_EQ(Said(Paf(description), kAllBirthdays, from), six);
  records +=
      "0 @I13@ INDI\n1 NAME Far /Later/\n1 BIRT\n2 DATE 4 JUL 5000\n"
      "0 @I14@ INDI\n1 NAME Far /Sooner/\n1 BIRT\n2 DATE 4 JUL 4500\n";
  const DatabasePath gedcom = Gedcom(records);
  std::vector<std::string> expected = six;
  expected.push_back("Birthday: Far SOONER");
  expected.push_back("Birthday: Far LATER");
  EXPECT_EQ(Said(gedcom, kAllBirthdays, from), expected);
  const DatabaseList lists(*files_, gedcom, kAllBirthdays, from);
  const FamilyList& list = lists.list();
  ASSERT_EQ(list.size(), 14u);
  EXPECT_EQ(list.Entry(13).dateText, " 4 JUL 5000");
  EXPECT_EQ(YearOf(list.NextOccurrence(13, MakeDate(4600, 1, 1)).day), 5000);
}

}  // namespace
}  // namespace qm::testing
