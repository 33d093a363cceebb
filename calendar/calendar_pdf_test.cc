// The wall calendar as its readers get it: the command run on the test family, its PDF read
// back with poppler's tools (each word with its box), its fonts, its paper; and printed through
// a private CUPS scheduler.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/calendar_command.h"
#include "family/calendar_dates.h"
#include "host/printer/cups_printer_sink.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/private_cupsd.h"
#include "tests/support/real_file_system.h"
#include "tests/support/sample_gedcom.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing::PdfWordBox;
using testing::PdfWordBoxes;
using testing::ReadTestFile;

const char* const kEnglishMonths[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The word boxes keep an ampersand escaped, so "Karl & Anna" would not match without this. No
// other entity is undone; 5 is the length of the escaped form.
std::string Unescaped(std::string word) {
  for (size_t at; (at = word.find("&amp;")) != std::string::npos;) word.replace(at, 5, "&");
  return word;
}

// A day's number: digits in the cells' larger type (taller boxes than any entry's).
bool IsDayNumber(const PdfWordBox& box) {
  const double height = box.yMax - box.yMin;
  return height > 15 && height < 17.5 &&
         box.word.find_first_not_of("0123456789") == std::string::npos;
}

// The day whose number is nearest above and to the left of a word: the nearest column, then
// the lowest number in it that stands above the word.
int DayOf(const std::vector<PdfWordBox>& boxes, const PdfWordBox& word) {
  const PdfWordBox* best = nullptr;
  for (const PdfWordBox& number : boxes) {
    // Half a point of slack lets a number and the entry under it, which start at the same x, count
    // as one column despite rounding. A number reaching below the word's top is passed over, so
    // none is its own day.
    if (number.page != word.page || !IsDayNumber(number) || number.xMin > word.xMin + 0.5 ||
        number.yMax > word.yMin + 0.5) {
      continue;
    }
    // A number in a column further right wins whatever its height on the page; within one column
    // the lower wins, so the second week's number beats the first week's.
    if (best == nullptr || number.xMin > best->xMin + 0.5 ||
        (number.xMin > best->xMin - 0.5 && number.yMin > best->yMin)) {
      best = &number;
    }
  }
  // 0 is no day, so a word with no number above it to the left fails ExpectEntry's comparison.
  return best == nullptr ? 0 : std::stoi(best->word);
}

// The words with each word broken at a line's end ("SCHWARZENBERGE‐", "RIN") joined again,
// standing where it ends.
std::vector<PdfWordBox> Rejoined(std::vector<PdfWordBox> boxes) {
  const std::string hyphen = "\u2010";
  std::vector<PdfWordBox> joined;
  for (size_t i = 0; i < boxes.size(); ++i) {
    PdfWordBox& box = boxes[i];
    if (i + 1 < boxes.size() && box.word.ends_with(hyphen) && boxes[i + 1].page == box.page &&
        boxes[i + 1].yMin > box.yMin) {
      boxes[i + 1].word = box.word.substr(0, box.word.size() - hyphen.size()) + boxes[i + 1].word;
      continue;
    }
    joined.push_back(std::move(box));
  }
  return joined;
}

std::string RunCalendarCommand(std::vector<std::string> arguments, int* status = nullptr) {
  std::ostringstream out;
  std::ostringstream err;
  arguments.insert(arguments.begin(), "calendar");
  const std::unique_ptr<HostFileSystem> files = testing::MakeRealFileSystem();
  const CalendarHost host{*files, PrintPdfDocument};
  const int result = RunCalendar(host, arguments, out, err);
  if (status != nullptr) {
    *status = result;
  } else {
    EXPECT_EQ(result, 0) << err.str();
  }
  return status != nullptr && *status != 0 ? err.str() : out.str();
}

class CalendarPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test processes running side by side apart, the counter the tests
    // within one process.
    static int counter = 0;
    root_ = fs::temp_directory_path() / ("quillmark-calendar-test-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(counter++));
    fs::remove_all(root_);
    database_ = root_ / "family";
    WritePafDatabase(ParseDescription(ReadTestFile(QUILLMARK_CALENDAR_FAMILY)), database_);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("PAPERSIZE", "a4", 1);
  }
  void TearDown() override {
    fs::remove_all(root_);
    ::unsetenv("LC_ALL");
    ::unsetenv("PAPERSIZE");
  }

  // The calendar of the options, written to a file and read back word by word, a word broken
  // between lines whole again.
  std::vector<PdfWordBox> Calendar(std::vector<std::string> options) {
    const fs::path pdf = root_ / "calendar.pdf";
    options.insert(options.end(), {"--output", pdf.string(), database_.string()});
    RunCalendarCommand(options);
    return Rejoined(PdfWordBoxes(pdf));
  }

  fs::path root_;
  fs::path database_;
};

// month is also the page the entry is looked for on, which holds only while each month takes a
// single sheet.
struct Expected {
  int month;
  int day;
  std::string words;
};

// Finds the entry's words in a row on its month's page; each must stand in its day's cell (or
// under its day's number at the foot), a number on the line of the word before it, and nothing
// may follow it on its last line.
void ExpectEntry(const std::vector<PdfWordBox>& boxes, const Expected& entry) {
  SCOPED_TRACE(std::to_string(entry.month) + "/" + std::to_string(entry.day) + " " + entry.words);
  const std::vector<std::string> words = Words(entry.words);
  for (size_t start = 0; start + words.size() <= boxes.size(); ++start) {
    bool match = true;
    for (size_t i = 0; i < words.size() && match; ++i) {
      match = boxes[start + i].page == entry.month && Unescaped(boxes[start + i].word) == words[i];
    }
    if (!match) continue;
    for (size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(DayOf(boxes, boxes[start + i]), entry.day) << words[i];
      if (i > 0 && words[i].find_first_not_of("0123456789") == std::string::npos) {
        EXPECT_EQ(boxes[start + i].yMin, boxes[start + i - 1].yMin) << words[i] << " alone";
      }
    }
    const size_t after = start + words.size();
    if (after < boxes.size()) {
      const PdfWordBox& last = boxes[after - 1];
      const PdfWordBox& next = boxes[after];
      EXPECT_FALSE(next.page == last.page && next.yMin == last.yMin && next.xMin > last.xMin)
          << "followed by " << next.word;
    }
    return;
  }
  ADD_FAILURE() << "not on its month's page";
}

TEST_F(CalendarPdfTest, EveryEntryIsOnItsMonthsPageInItsDaysCell) {
  struct Year {
    int year;
    std::vector<Expected> entries;
    std::vector<Expected> absent;
  };
  const Year kYears[] = {
      {2027,
       {{2, 28, "Karl MÜLLER 79 (29 Feb)"},
        {12, 25, "Anna MÜLLER 77"},
        {7, 4, "Elisabeth SCHÄFER"},      // no year: no age
        {2, 10, "* Johann Georg WEBER"},  // about 1851, and dead: no birth year
        {1, 12, "Paul OLD"},              // born 127 years before
        {1, 1, "* Emma WEBER 1927"},      // a birthday of the dead: the birth year
        {1, 2, "† Emma WEBER 2010"},      // a death: its year
        {3, 12, "† Johann Georg WEBER 1925"},
        {9, 8, "* Otto GONE 1900"},
        {10, 9, "† Otto GONE 1999"},
        {8, 7, "(no name, record 26) 47"},
        {1, 3, "Zoë ÄBEL 26"},
        {3, 3, "Greta LANG"},  // about 1990: no age
        {3, 5, "Otto LANG"},   // after 1988
        {1, 2, "⚭ Karl & Anna MÜLLER 50"},
        {6, 6, "⚭ † Johann Georg WEBER & Unknown 1872"},  // he died: the wedding's year
        {5, 9, "Maximilianbertold Friedrichwilhelms Christophorusjans SCHWARZENBERGERIN 67"}},
       {{2, 29, "Karl"}}},
      {2028,
       {{2, 29, "Karl MÜLLER 80"},
        {12, 25, "Anna MÜLLER 78"},
        {7, 4, "Elisabeth SCHÄFER"},
        {1, 2, "⚭ Karl & Anna MÜLLER 51"}},
       {{2, 28, "(29 Feb)"}}},
  };
  for (const Year& year : kYears) {
    SCOPED_TRACE(year.year);
    const std::vector<PdfWordBox> boxes =
        Calendar({"--year", std::to_string(year.year), "--list", "birthdays", "--list",
                  "anniversaries", "--list", "deaths"});
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().page, 12);
    // Each page ends with the legend of the marks, below the grid.
    for (int page = 1; page <= 12; ++page) {
      double lastLine = 0;
      for (const PdfWordBox& box : boxes) {
        if (box.page == page) lastLine = std::max(lastLine, box.yMin);
      }
      std::string legend;
      for (const PdfWordBox& box : boxes) {
        if (box.page == page && box.yMin == lastLine)
          legend += (legend.empty() ? "" : " ") + box.word;
      }
      EXPECT_EQ(legend,
                "76: age * 1900: born 1900, since died ⚭ 50: married 50 years ⚭ 1950: married "
                "1950, since ended † 1999: died 1999")
          << "page " << page;
    }
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(kEnglishMonths[month - 1]);
      std::vector<std::string> title;
      for (const PdfWordBox& box : boxes) {
        if (box.page == month && title.size() < 2) title.push_back(box.word);
      }
      EXPECT_EQ(title,
                (std::vector<std::string>{kEnglishMonths[month - 1], std::to_string(year.year)}));
    }
    std::vector<Expected> entries = year.entries;
    for (int child = 1; child <= 15; ++child) {
      char name[8];
      std::snprintf(name, sizeof name, "Kind%02d", child);
      entries.push_back(
          {3, 14, std::string(name) + " VOGEL " + std::to_string(year.year - 1970 - child)});
    }
    for (const Expected& entry : entries) ExpectEntry(boxes, entry);
    for (const Expected& entry : year.absent) {
      for (const PdfWordBox& box : boxes) {
        if (box.page == entry.month && box.word == Words(entry.words)[0]) {
          EXPECT_NE(DayOf(boxes, box), entry.day) << entry.words;
        }
      }
    }
  }
}

// The default lists are those a family pins up: the living's birthdays (none without a year,
// none past 105 years, none of the dead) and the current marriages.
// The calendar family as a GEDCOM file: every word on the same page at the same place.
TEST_F(CalendarPdfTest, AGedcomFileGivesThePafDatabasesCalendar) {
  SampleDatabase family = ParseDescription(ReadTestFile(QUILLMARK_CALENDAR_FAMILY));
  for (SampleIndividual& individual : family.individuals) individual.mark = ' ';
  for (SampleMarriage& marriage : family.marriages) marriage.mark = ' ';
  fs::remove_all(database_);
  WritePafDatabase(family, database_);
  const fs::path gedcom = root_ / "family.ged";
  testing::WriteTestFile(gedcom, testing::SampleGedcom(family));
  const std::vector<std::string> lists = {"--year", "2027",          "--list", "birthdays",
                                          "--list", "anniversaries", "--list", "deaths"};
  const std::vector<PdfWordBox> paf = Calendar(lists);
  ASSERT_GT(paf.size(), 40u);
  database_ = gedcom;
  const std::vector<PdfWordBox> read = Calendar(lists);
  ASSERT_EQ(read.size(), paf.size());
  // A person without a name is "(no name, record I26)" where the PAF one is "record 26)": the
  // rest of that line stands further right.
  double shiftedLine = -1;
  for (size_t i = 0; i < paf.size(); ++i) {
    SCOPED_TRACE(paf[i].word);
    if (read[i].word == "I" + paf[i].word && i > 0 && paf[i - 1].word == "record") {
      shiftedLine = paf[i].yMin;
    } else {
      EXPECT_EQ(read[i].word, paf[i].word);
    }
    EXPECT_EQ(read[i].page, paf[i].page);
    if (paf[i].yMin != shiftedLine) {
      EXPECT_NEAR(read[i].xMin, paf[i].xMin, 0.01);
    }
    EXPECT_NEAR(read[i].yMin, paf[i].yMin, 0.01);
  }
  EXPECT_GE(shiftedLine, 0);
}

TEST_F(CalendarPdfTest, EachEntrySaysWhoItIsAfterTheWholeName) {
  const fs::path gedcom = root_ / "family.ged";
  testing::WriteTestFile(
      gedcom,
      "0 HEAD\n1 CHAR UTF-8\n"
      "0 @I1@ INDI\n1 NAME Erna /Müller/\n1 SEX F\n1 BIRT\n2 DATE 4 MAR 1951\n"
      "0 @I2@ INDI\n1 NAME Eva /Weber/\n1 SEX F\n1 BIRT\n2 DATE 10 MAR 1972\n"
      "0 @I3@ INDI\n1 NAME Karl /Weber/\n1 SEX M\n1 BIRT\n2 DATE 5 APR 1970\n"
      "0 @I4@ INDI\n1 NAME Anna /Weber/\n1 SEX F\n1 BIRT\n2 DATE 17 MAR 1997\n"
      "0 @F1@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n"
      "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 24 MAR 1995\n"
      "0 TRLR\n");
  database_ = gedcom;
  // Each entry alone in its week's row, so that its lines' words follow one another.
  const std::vector<PdfWordBox> boxes = Calendar({"--year", "2027", "--home", "Anna Weber"});
  ExpectEntry(boxes, {3, 4, "Erna MÜLLER (grandmother) 76"});
  ExpectEntry(boxes, {3, 10, "Eva WEBER (mother) 55"});
  ExpectEntry(boxes, {3, 17, "Anna WEBER (you) 30"});
  ExpectEntry(boxes, {3, 24, "⚭ Karl & Eva WEBER (your parents) 32"});
  int status = 0;
  const fs::path pdf = root_ / "none.pdf";
  testing::WriteTestFile(pdf, "old");
  RunCalendarCommand({"--surname", "Nobody", "--output", pdf.string(), gedcom.string()}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testing::ReadTestFile(pdf), "old");
}

TEST_F(CalendarPdfTest, TheDefaultListsAreTheLivingsBirthdaysAndCurrentMarriages) {
  const std::vector<PdfWordBox> boxes = Calendar({"--year", "2027"});
  ExpectEntry(boxes, {2, 28, "Karl MÜLLER 79 (29 Feb)"});
  ExpectEntry(boxes, {1, 2, "⚭ Karl & Anna MÜLLER 50"});
  for (const PdfWordBox& box : boxes) {
    for (const char* gone : {"Elisabeth", "Johann", "Paul", "Emma", "*", "†"}) {
      EXPECT_NE(box.word, gone) << "page " << box.page;
    }
  }
}

// The weekday row: Monday first unless --week-starts or the locale says Sunday; the names from
// LC_TIME.
TEST_F(CalendarPdfTest, WeeksStartAsAskedOrAsTheLocaleHasItInItsLanguage) {
  struct Case {
    const char* locale;
    std::vector<std::string> options;
    const char* title;
    const char* first;  // the first weekday's name
    const char* last;
  };
  const Case kCases[] = {
      {"C.UTF-8", {}, "January", "Mon", "Sun"},
      {"C", {}, "January", "Mon", "Sun"},
      {"C.UTF-8", {"--week-starts", "sunday"}, "January", "Sun", "Sat"},
      {"en_US.UTF-8", {}, "January", "Sun", "Sat"},
      {"en_US.UTF-8", {"--week-starts=monday"}, "January", "Mon", "Sun"},
      {"de_DE.UTF-8", {}, "Januar", "Mo", "So"},
      {"C.UTF-8", {"--week-starts", "saturday"}, "January", "Sat", "Fri"},
      {"ja_JP.UTF-8", {}, "1月", "日", "土"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + (c.options.empty() ? "" : " " + c.options[0]));
    ::setenv("LC_ALL", c.locale, 1);
    std::vector<std::string> options = {"--year", "2027"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    const std::vector<PdfWordBox> boxes = Calendar(options);
    std::vector<const PdfWordBox*> row;  // the first page's weekday row, left to right
    for (const PdfWordBox& box : boxes) {
      if (box.page == 1 && box.yMin > 50 && box.yMin < 70) row.push_back(&box);
    }
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(boxes[0].word, c.title);
    EXPECT_EQ(row.front()->word, c.first);
    EXPECT_EQ(row.back()->word, c.last);
    if (std::string(c.locale) == "de_DE.UTF-8") {
      bool march = false;
      for (const PdfWordBox& box : boxes) march = march || (box.page == 3 && box.word == "März");
      EXPECT_TRUE(march);
    }
  }
}

TEST_F(CalendarPdfTest, SheetsAreLandscapeOnTheSystemsPaper) {
  struct Case {
    const char* papersize;
    std::vector<std::string> options;
    double width, height;
  };
  const Case kCases[] = {
      {"a4", {}, 841.89, 595.276},
      {"letter", {}, 792, 612},
      {"a4", {"--paper", "Letter"}, 792, 612},  // --paper before the system's
      {"letter", {"--paper=a4"}, 841.89, 595.276},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.papersize) + (c.options.empty() ? "" : " " + c.options[0]));
    ::setenv("PAPERSIZE", c.papersize, 1);
    const fs::path pdf = root_ / "calendar.pdf";
    std::vector<std::string> arguments = {"--year", "2027", "-o", pdf.string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back(database_.string());
    RunCalendarCommand(arguments);
    const testing::PdfSize size = testing::PdfPageSize(pdf);
    EXPECT_NEAR(size.width, c.width, 0.5);
    EXPECT_NEAR(size.height, c.height, 0.5);
    EXPECT_EQ(testing::PdfPageCount(pdf), 12);
  }
}

// Every font is embedded (a subset) with its text readable back; DejaVu Sans, regular or bold
// (cairo may make more than one subset of a face), and for letters DejaVu Sans lacks (Japanese
// month names) a font that has them, rather than boxes.
TEST_F(CalendarPdfTest, FontsAreEmbeddedDejaVuSansAndWhatTheLettersNeed) {
  struct Case {
    const char* locale;
    bool otherFont;  // a font besides DejaVu Sans
  };
  for (const Case& c : {Case{"C.UTF-8", false}, Case{"ja_JP.UTF-8", true}}) {
    SCOPED_TRACE(c.locale);
    ::setenv("LC_ALL", c.locale, 1);
    const fs::path pdf = root_ / "calendar.pdf";
    RunCalendarCommand(
        {"--year", "2027", "--list", "birthdays", "-o", pdf.string(), database_.string()});
    FILE* pipe = ::popen(("pdffonts '" + pdf.string() + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t length; (length = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      output.append(buffer, length);
    }
    ::pclose(pipe);
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the headings and their rule
    int dejaVu = 0;
    int others = 0;
    while (std::getline(lines, line)) {
      SCOPED_TRACE(line);
      const std::vector<std::string> columns = Words(line);
      ASSERT_GE(columns.size(), 7u);
      ++(columns[0].find("+DejaVuSans") != std::string::npos ? dejaVu : others);
      EXPECT_EQ(columns[columns.size() - 5], "yes");  // emb
      EXPECT_EQ(columns[columns.size() - 3], "yes");  // uni: the text can be read back
    }
    EXPECT_GE(dejaVu, 2);
    EXPECT_EQ(others > 0, c.otherFont) << output;
  }
}

TEST_F(CalendarPdfTest, OutputGoesToStandardOutputOrReplacesTheFileOnlyWhenComplete) {
  EXPECT_EQ(RunCalendarCommand({"--year", "2027", database_.string()}).substr(0, 5), "%PDF-");
  EXPECT_EQ(RunCalendarCommand({"--year", "2027", "-o", "-", database_.string()}).substr(0, 5),
            "%PDF-");
  EXPECT_EQ(
      RunCalendarCommand({"--year", "2027", "-o", "/dev/stdout", database_.string()}).substr(0, 5),
      "%PDF-");

  const fs::path pdf = root_ / "calendar.pdf";
  testing::WriteTestFile(pdf, "an older calendar");
  int status = 0;
  RunCalendarCommand({"-o", pdf.string(), (root_ / "nowhere").string()}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadTestFile(pdf), "an older calendar");
  RunCalendarCommand({"-o", pdf.string(), database_.string()});
  EXPECT_EQ(ReadTestFile(pdf).substr(0, 5), "%PDF-");

  // Nothing is written into the database's directory, not even under a database file's name.
  const std::string individuals = ReadTestFile(database_ / "INDIV2.DAT");
  const std::string message =
      RunCalendarCommand({"-o", (database_ / "indiv2.dat").string(), database_.string()}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
  EXPECT_EQ(ReadTestFile(database_ / "INDIV2.DAT"), individuals);
  EXPECT_EQ(std::distance(fs::directory_iterator(database_), fs::directory_iterator()), 3);
}

TEST_F(CalendarPdfTest, BadOptionsAreUsageErrors) {
  const std::vector<std::vector<std::string>> kCases = {
      {"--week-starts", "friday"},
      {"--paper", "napkin"},
      {"--year", "twenty"},
      {"--year", "0"},
      {"--list", "weddings"},
      {"--output", "x.pdf", "--printer"},
      {"--printer=/dev/lp0"},
      {"--printer="},  // an unset variable, which is no queue, not the default one
      {"--printer", ""},
      {"--frobnicate"},
  };
  for (const std::vector<std::string>& options : kCases) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> arguments = options;
    arguments.push_back(database_.string());
    int status = 0;
    const std::string message = RunCalendarCommand(arguments, &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(message.find("Try 'quillmark calendar --help'"), std::string::npos) << message;
  }
  const std::string help = RunCalendarCommand({"--help"});
  EXPECT_NE(help.find("--week-starts"), std::string::npos);
  EXPECT_NE(help.find("from 1 December on"), std::string::npos);
  EXPECT_NE(help.find("--paper"), std::string::npos);
}

// A calendar made in December is for the coming year.
TEST(CalendarYearTest, FromTheFirstOfDecemberTheDefaultYearIsTheNext) {
  struct Case {
    int month, day, year;
  };
  for (const Case& c :
       {Case{1, 1, 2026}, Case{11, 30, 2026}, Case{12, 1, 2027}, Case{12, 31, 2027}}) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
    EXPECT_EQ(DefaultCalendarYear(MakeDate(2026, c.month, c.day)), c.year);
  }
}

TEST_F(CalendarPdfTest, PrintsThroughCupsOnTheNamedOrTheDefaultQueue) {
  const std::string program = testing::PrivateCupsd::FindCupsd();
  if (program.empty()) {
    // A machine without the scheduler skips the test, unless this variable holds a value; then its
    // absence is a failure.
    const char* required = ::getenv("QUILLMARK_REQUIRE_CUPSD");
    if (required != nullptr && *required != 0) FAIL() << "cupsd not found";
    GTEST_SKIP() << "cupsd not found (Debian package cups-daemon)";
  }
  testing::PrivateCupsd cupsd({{"kitchen"}, {"study"}}, "kitchen");
  ASSERT_EQ(cupsd.Start(program), "");
  RunCalendarCommand({"--year", "2027", "--printer", "study", database_.string()});
  // --printer followed by the database alone names no queue, so this job goes to the default,
  // kitchen.
  RunCalendarCommand({"--year", "2028", "--printer", database_.string()});
  for (const char* queue : {"study", "kitchen"}) {
    SCOPED_TRACE(queue);
    const fs::path pdf = root_ / (std::string(queue) + ".pdf");
    testing::WriteTestFile(pdf, cupsd.Output(queue));
    EXPECT_EQ(testing::PdfPageCount(pdf), 12);
  }
  int status = 0;
  const std::string message = RunCalendarCommand({"--printer=attic", database_.string()}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(message.find("attic: Device unavailable"), std::string::npos) << message;
}

}  // namespace
}  // namespace qm
