#include "flow/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "flow/progress.h"
#include "lists/selection.h"
#include "tests/support/list_fixture.h"

namespace qm::testing {
namespace {

constexpr const char* kBirthdayHeading = "  Date               RIN   Name";
constexpr const char* kAnniversaryHeading = "  Date              MRIN   Name";

// The printer's heading block: an empty line, the title, two empty lines, the heading.
std::string BirthdayBlock() {
  return "\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n" + kBirthdayHeading + "\r\n";
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::string Blank(int columns) { return std::string(columns, ' '); }

// Row text without its trailing blanks.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ReportTest : public ListTest {
 protected:
  void SetUp() override {
    ann_ = Add(Person{"Ann", "Smith", Date(12, 1, 1950)});
    bob_ = Add(Person{"Bob", "Jones", Date(3, 4, 1948)});
    // entryText of 61 and of 60 characters.
    long61_ = Add(
        Person{"Christabella Maximilianne Bartholomea", "Featherstonehaugh", Date(12, 1, 1950)});
    long60_ =
        Add(Person{"Christabella Maximilianne Bartholome", "Featherstonehaugh", Date(12, 1, 1950)});
    // Date texts of 23, 19 and 20 characters.
    longDate_ = Add(Person{"Ann", "Smith", Date(12, 1, 1950, 1, 1)});
    date19_ = Add(Person{"Cy", "Lind", Date(5, 1, 19, 0, 1)});
    date20_ = Add(Person{"Di", "Lind", Date(5, 1, 19, 0, 181)});
    Add(Marriage{static_cast<int16_t>(ann_), static_cast<int16_t>(bob_), Date(12, 6, 1990)});
    Add(Marriage{0, static_cast<int16_t>(bob_), Date(12, 6, 1990)});
    Add(Marriage{static_cast<int16_t>(ann_), 0, Date(12, 6, 1990)});
    Add(Marriage{0, 0, Date(12, 6, 1990)});
    Add(Marriage{static_cast<int16_t>(ann_), static_cast<int16_t>(bob_), Date(12, 6, 1990, 1, 1)});
    WriteDatabase();
    settings_.listKind = kAllBirthdays;
  }

  // Writes the report to a fresh file through output channel 1 and returns the file.
  std::string FileReport() {
    settings_.outputTarget = kTargetFile;
    outputChannel_ = machine().files.CreateOutput("C:\\REPORT.TXT");
    WriteReport(machine(), settings_, entries_, outputChannel_);
    std::ifstream in(headless_.root() / "REPORT.TXT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Runs the screen report; true when it ended, false when it waited for a key the script does
  // not give (the screen then shows the page at the prompt).
  bool ScreenReport() {
    settings_.outputTarget = kTargetScreen;
    try {
      WriteReport(machine(), settings_, entries_, outputChannel_);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  std::string Row(int row) { return Trimmed(headless_.VisibleRowText(row)); }

  int32_t ann_ = 0, bob_ = 0, long61_ = 0, long60_ = 0, longDate_ = 0, date19_ = 0, date20_ = 0;
};

const std::string kAnnLine = " 12 Jan 1950           1 Ann SMITH";

TEST_F(ReportTest, PrinterPagesHold54EntriesUnderTheirHeadings) {
  const std::string line = kAnnLine + "\r\n";
  const std::string start = "\r\n" + BirthdayBlock();
  const std::string end = "\x12\x0c\r\n";
  const struct {
    int entries;
    std::string bytes;
  } cases[] = {
      {0, start + end},
      {1, start + line + end},
      {54, start + Repeat(line, 54) + "\f" + BirthdayBlock() + end},
      {55, start + Repeat(line, 54) + "\f" + BirthdayBlock() + line + end},
      {108, start + Repeat(line, 54) + "\f" + BirthdayBlock() + Repeat(line, 54) + "\f" +
                BirthdayBlock() + end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    headless_.printer().bytes.clear();
    headless_.printer().jobsEnded = 0;
    SetEntries(std::vector<int32_t>(c.entries, ann_));
    settings_.outputTarget = kTargetPrinter;
    WriteReport(machine(), settings_, entries_, outputChannel_);
    EXPECT_TRUE(headless_.printer().bytes == c.bytes);
    EXPECT_EQ(headless_.printer().jobsEnded, 1);
  }
}

TEST_F(ReportTest, PrinterShowsProgressPerEntryAgainstTheWalkedFile) {
  SetEntries({ann_, bob_, ann_});
  settings_.individualCount = 4;
  settings_.outputTarget = kTargetPrinter;
  WriteReport(machine(), settings_, entries_, outputChannel_);
  EXPECT_EQ(headless_.RowText(0, 25).substr(0, 6), "   75 ");
}

TEST_F(ReportTest, FileLinesPlaceEntryTextAtColumn20) {
  SetEntries({ann_, long61_, longDate_, date19_, date20_});
  EXPECT_EQ(FileReport(),
            std::string(kBirthdayHeading) + "\r\n" +  //
                kAnnLine + "\r\n" +                   //
                " 12 Jan 1950" + Blank(7) +           // not folded
                "    3 Christabella Maximilianne Bartholomea FEATHERSTONEHAUGH\r\n" +
                " ABT  12 Jan 1950/ 1951\r\n" + Blank(19) + "    5 Ann SMITH\r\n" +
                " BEF   5 Jan 19/ 20    6 Cy LIND\r\n" + " BEF   5 Jan 19/ 200\r\n" + Blank(19) +
                "    7 Di LIND\r\n");
  EXPECT_EQ(outputChannel_, -1);
  EXPECT_EQ(headless_.RowText(0, 25).substr(0, 6), "   71 ");  // 5 of 7 individuals
}

TEST_F(ReportTest, AnniversaryLinesNameBothSpousesOrUnknown) {
  settings_.listKind = kAllMarriages;
  SetEntries({1, 2, 3, 4, 5});
  EXPECT_EQ(FileReport(), std::string(kAnniversaryHeading) + "\r\n" +
                              " 12 Jun 1990           1 Ann SMITH (1) and Bob JONES (2)\r\n" +
                              " 12 Jun 1990           2 Unknown and Bob JONES (2)\r\n" +
                              " 12 Jun 1990           3 Ann SMITH (1) and Unknown\r\n" +
                              " 12 Jun 1990           4 Unknown and Unknown\r\n" +
                              " ABT  12 Jun 1990/ 1991\r\n" + Blank(19) +
                              "    5 Ann SMITH (1) and Bob JONES (2)\r\n");
}

TEST_F(ReportTest, AnEmptyListOnEachTarget) {
  SetEntries({});
  EXPECT_EQ(FileReport(), std::string(kBirthdayHeading) + "\r\n");

  settings_.listKind = kAllMarriages;
  settings_.outputTarget = kTargetPrinter;
  WriteReport(machine(), settings_, entries_, outputChannel_);
  EXPECT_TRUE(headless_.printer().bytes == "\r\n\r\n" + Blank(31) + "Anniversary List\r\n\r\n\r\n" +
                                               kAnniversaryHeading + "\r\n\x12\x0c\r\n");

  ASSERT_TRUE(ScreenReport());
  EXPECT_EQ(Row(1), kAnniversaryHeading);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(Row(row), "") << row;  // no progress either
}

TEST_F(ReportTest, ScreenPromptFollowsThe21stEntryOnRow23) {
  SetEntries(std::vector<int32_t>(25, ann_));
  ASSERT_FALSE(ScreenReport());
  EXPECT_EQ(Row(1), kBirthdayHeading);
  for (int row = 2; row <= 22; ++row) EXPECT_EQ(Row(row), kAnnLine) << row;
  EXPECT_EQ(Row(23), "Hit any key to continue");
  EXPECT_EQ(Row(24), "");
  const Cell& cell = headless_.VisibleCell(23, 1);
  EXPECT_EQ(cell.foreground, 7);
  EXPECT_EQ(cell.background, 1);
  EXPECT_EQ(headless_.VisibleCell(24, 80).background, 1);  // cleared to blue
}

TEST_F(ReportTest, ScreenNextPageStartsWithTheHeading) {
  SetEntries(std::vector<int32_t>(25, ann_));
  headless_.Key('x');
  ASSERT_TRUE(ScreenReport());
  EXPECT_EQ(Row(1), kBirthdayHeading);
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(Row(row), kAnnLine) << row;
  for (int row = 6; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(ReportTest, ScreenLastEntryFillingAPageLeavesAFreshPage) {
  SetEntries(std::vector<int32_t>(21, ann_));
  headless_.Key(' ');
  ASSERT_TRUE(ScreenReport());
  EXPECT_TRUE(headless_.ScriptDone());
  EXPECT_EQ(Row(1), kBirthdayHeading);
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(ReportTest, ScreenSplitsEntryTextLongerThan60AtItsLastBlank) {
  SetEntries({long60_, long61_, longDate_, ann_});
  ASSERT_TRUE(ScreenReport());
  EXPECT_EQ(Row(2), " 12 Jan 1950" + Blank(7) +
                        "    4 Christabella Maximilianne Bartholome FEATHERSTONEHAUGH");
  EXPECT_EQ(Row(3), " 12 Jan 1950" + Blank(7) + "    3 Christabella Maximilianne Bartholomea");
  EXPECT_EQ(Row(4), Blank(25) + "FEATHERSTONEHAUGH");
  EXPECT_EQ(Row(5), " ABT  12 Jan 1950/ 1951");
  EXPECT_EQ(Row(6), Blank(19) + "    5 Ann SMITH");
  EXPECT_EQ(Row(7), kAnnLine);
  EXPECT_EQ(Row(8), "");
}

// Twenty entries bring lineCount to 21; a split entry takes it to 23, so the prompt goes on
// row 24 and its line end scrolls the heading off the screen.
TEST_F(ReportTest, ScreenSplitEntryAtThePageEndScrollsTheHeadingAway) {
  std::vector<int32_t> entries(20, ann_);
  entries.push_back(long61_);
  SetEntries(entries);
  ASSERT_FALSE(ScreenReport());
  for (int row = 1; row <= 20; ++row) EXPECT_EQ(Row(row), kAnnLine) << row;
  EXPECT_EQ(Row(21), " 12 Jan 1950" + Blank(7) + "    3 Christabella Maximilianne Bartholomea");
  EXPECT_EQ(Row(22), Blank(25) + "FEATHERSTONEHAUGH");
  EXPECT_EQ(Row(23), "Hit any key to continue");
  EXPECT_EQ(Row(24), "");
}

TEST_F(ReportTest, ScreenKeepsTheCollectionsFullBarOnRow25) {
  CollectEntries(machine(), settings_, entries_);
  SortEntries(entries_);
  ASSERT_TRUE(ScreenReport());
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(headless_.VisibleRowText(25).substr(0, 6), "  100 ");
  for (int column = 7; column <= 56; ++column) {
    const Cell& cell = headless_.VisibleCell(25, column);
    EXPECT_EQ(cell.character, 223) << column;
    EXPECT_EQ(cell.foreground, 2) << column;
    EXPECT_EQ(cell.background, 1) << column;
  }
  EXPECT_EQ(Row(1), kBirthdayHeading);
}

// Entries of one to four screen rows (the most an entry can take: a long date text, and two
// names of four 17-character parts that split and run past column 80), alone and at a page's
// end. At every key wait, and at the end, the page must hold every row of the entries the
// paging rule puts on it, and the prompt right after them.
class ScreenPagingTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    const std::string longGiven = "Aaaaaaaaaaaaaaaaa Bbbbbbbbbbbbbbbbb Ccccccccccccccccc";
    const int16_t longA =
        static_cast<int16_t>(Add(Person{longGiven, "Ddddddddddddddddd", Date(12, 1, 1950)}));
    const int16_t longB =
        static_cast<int16_t>(Add(Person{longGiven, "Eeeeeeeeeeeeeeeee", Date(12, 1, 1950, 1, 1)}));
    const auto ann = static_cast<int16_t>(ann_), bob = static_cast<int16_t>(bob_);
    const PafDate shortDate = Date(12, 6, 1990), longDate = Date(12, 6, 1990, 1, 1);
    marriageOfRows_[1] = Add(Marriage{ann, bob, shortDate});
    marriageOfRows_[2] = Add(Marriage{ann, bob, longDate});
    marriageOfRows_[3] = Add(Marriage{longA, longB, shortDate});
    marriageOfRows_[4] = Add(Marriage{longA, longB, longDate});
    birthOfRows_[1] = ann_;
    birthOfRows_[2] = longA;  // split, the rest on one row
    birthOfRows_[3] = longB;  // a long date, split
    WriteDatabase();
  }

  // An entry's characters without the blanks and line ends, as the report file holds them.
  std::string FileCharacters(int32_t record) {
    SetEntries({record});
    std::string text = FileReport();
    text.erase(0, text.find('\n') + 1);  // the heading
    std::erase_if(text, [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
    return text;
  }

  int32_t marriageOfRows_[5] = {};
  int32_t birthOfRows_[4] = {};
};

TEST_F(ScreenPagingTest, EveryRowOfEveryEntryIsOnScreenAtAKeyWait) {
  const std::vector<int> ones20(20, 1);
  auto with = [](std::vector<int> rows, std::initializer_list<int> more) {
    rows.insert(rows.end(), more);
    return rows;
  };
  auto first = [&](int count) { return std::vector<int>(ones20.begin(), ones20.begin() + count); };
  const struct {
    const char* name;
    int16_t listKind;
    std::vector<int> rows;          // the rows each entry takes, in report order
    std::vector<int> entriesShown;  // entries on each page at its key wait, then the last page
  } cases[] = {
      {"one-row entries", kAllMarriages, with(ones20, {1, 1, 1, 1, 1}), {21, 4}},
      {"two rows from 21 to 23", kAllMarriages, with(ones20, {2}), {21, 0}},
      {"three rows after 20", kAllMarriages, with(ones20, {3, 1}), {20, 2}},
      {"three rows from 20 to 23", kAllMarriages, with(first(19), {3, 1}), {20, 1}},
      {"four rows after 19", kAllMarriages, with(first(19), {4}), {19, 1}},
      {"four rows from 19 to 23", kAllMarriages, with(first(18), {4, 2}), {19, 1}},
      {"four-row entries", kAllMarriages, {4, 4, 4, 4, 4, 4, 3, 2, 4, 4, 4, 2}, {5, 6, 1}},
      {"a long date at the page end", kAllMarriages, with(first(20), {2, 2}), {21, 1}},
      {"birthdays", kAllBirthdays, with(first(19), {2, 3, 3, 1, 2}), {20, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.listKind = c.listKind;
    const int32_t* ofRows = c.listKind == kAllBirthdays ? birthOfRows_ : marriageOfRows_;
    std::vector<int32_t> records;
    for (int rows : c.rows) records.push_back(ofRows[rows]);
    std::vector<std::string> expected;
    for (int32_t record : records) expected.push_back(FileCharacters(record));
    const std::string heading =
        c.listKind == kAllBirthdays ? kBirthdayHeading : kAnniversaryHeading;

    std::vector<std::vector<std::string>> pages;
    auto capture = [&] {
      std::vector<std::string>& page = pages.emplace_back();
      for (int row = 1; row <= 24; ++row) page.push_back(Row(row));
    };
    for (size_t wait = 0; wait + 1 < c.entriesShown.size(); ++wait) headless_.Do(capture).Key(' ');
    SetEntries(records);
    ASSERT_TRUE(ScreenReport());
    ASSERT_TRUE(headless_.ScriptDone());
    capture();

    size_t entry = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const std::vector<std::string>& page = pages[p];
      const bool prompted = p + 1 < pages.size();
      const int entries = c.entriesShown[p];
      const int rows = std::accumulate(c.rows.begin() + entry, c.rows.begin() + entry + entries, 0);
      // A page of 22 rows after its heading puts the prompt on row 24, and its line end
      // scrolls the heading away.
      const int scrolled = prompted && rows == 22 ? 1 : 0;
      if (!scrolled) {
        EXPECT_EQ(page[0], heading);
      }
      size_t row = 1 - scrolled;
      for (int i = 0; i < entries; ++i, ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry + 1));
        std::string shown;
        for (int r = 0; r < c.rows[entry]; ++r) shown += page[row++];
        std::erase(shown, ' ');
        EXPECT_EQ(shown, expected[entry]);
      }
      if (prompted) {
        EXPECT_EQ(page[row++], "Hit any key to continue");
      }
      for (; row < page.size(); ++row) EXPECT_EQ(page[row], "") << "row " << row + 1;
    }
    EXPECT_EQ(entry, records.size());
  }
}

}  // namespace
}  // namespace qm::testing
