// quillmark export against the interactive program: the same database through the program's
// own report file and through each export form gives the same entries in the same order.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "lists/list_settings.h"
#include "paf/record_files.h"
#include "platform/code_page_437.h"
#include "tests/support/export_fixture.h"
#include "tests/support/interactive_report.h"

namespace qm::testing {
namespace {

// One entry as every form shows it: the record number, the date as the lists show it (without
// the blanks in front) and the name, or the spouses' names joined by " and ".
struct Entry {
  int record = 0;
  std::string date;
  std::string names;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "{" << entry.record << ", \"" << entry.date << "\", \"" << entry.names << "\"}";
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? "" : text.substr(start);
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

// The entries of a report file's text (LF line ends): a line whose first 19 columns are blank
// continues the date of the line before. " (RIN)" after a spouse's name is left out.
std::vector<Entry> ReportEntries(const std::string& text) {
  std::vector<Entry> entries;
  std::vector<std::string> lines = Lines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string date = lines[i].substr(0, 19);
    std::string rest = lines[i].substr(19);
    if (i + 1 < lines.size() && lines[i + 1].compare(0, 19, std::string(19, ' ')) == 0) {
      date = lines[i];
      rest = lines[++i].substr(19);
    }
    Entry entry;
    entry.record = std::atoi(rest.substr(0, 5).c_str());
    entry.date = WithoutLeadingBlanks(WithoutTrailingBlanks(date));
    entry.names = rest.size() > 6 ? rest.substr(6) : "";
    for (size_t open; (open = entry.names.find(" (")) != std::string::npos;) {
      entry.names.erase(open, entry.names.find(')', open) - open + 1);
    }
    entries.push_back(entry);
  }
  return entries;
}

std::vector<std::string> CsvFields(const std::string& row) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted && c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
      fields.back().push_back('"');
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back().push_back(c);
    }
  }
  return fields;
}

std::vector<Entry> CsvEntries(const std::string& text) {
  std::vector<Entry> entries;
  std::vector<std::string> lines = Lines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].back(), '\r') << "CSV rows end CR LF";
    lines[i].pop_back();
    std::vector<std::string> fields = CsvFields(lines[i]);
    EXPECT_EQ(fields.size(), 8u) << lines[i];
    if (fields.size() != 8) continue;
    entries.push_back({std::atoi(fields[5].c_str()), fields[4], fields[6]});
  }
  return entries;
}

// The events as libical reads them: the record from DESCRIPTION's end ("; record 12"), the names
// from SUMMARY after the occasion (or after the mark of one who has died); the date is the calendar
// writer's own (its tests).
std::vector<Entry> CalendarEntries(const std::string& text) {
  std::vector<Entry> entries;
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  EXPECT_NE(calendar, nullptr);
  if (calendar == nullptr) return entries;
  for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
       event != nullptr;
       event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    const std::string description = icalcomponent_get_description(event);
    const std::string summary = icalcomponent_get_summary(event);
    Entry entry;
    entry.record = std::atoi(description.substr(description.rfind(' ') + 1).c_str());
    // The birthday of one who has died: "* Emma WEBER 1927", the text form's "* Emma WEBER".
    static const std::regex kDeadBirthday(R"(^(\* .*?)(?: (?:about|before|after))?(?: [0-9/]+)?$)");
    // The wedding of a marriage that has ended: "Paul OLD and Maria WEBER married 1990, until
    // 2000".
    static const std::regex kPastWedding(
        R"(^(.*?) married(?: (?:about|before|after))?(?: [0-9/]+)?(?:, .*)?$)");
    std::smatch dead;
    std::smatch past;
    if (std::regex_match(summary, dead, kDeadBirthday)) {
      entry.names = dead[1];
    } else if (summary.find(": ") == std::string::npos &&
               std::regex_match(summary, past, kPastWedding)) {
      entry.names = past[1];
    } else {
      entry.names = summary.substr(summary.find(": ") + 2);
    }
    entries.push_back(entry);
  }
  icalcomponent_free(calendar);
  return entries;
}

struct ListCase {
  const char* list;
  int16_t listKind;
};

class ExportAgainstReportTest : public ExportTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  // The interactive program's report file of the list, on the same database and year, in UTF-8
  // with LF line ends.
  std::string InteractiveReport() {
    std::string bytes = InteractiveReportFile(database_, GetParam().listKind, 2026);
    // Line by line: code page 437 shows CR and LF as glyphs of their own.
    ReplaceAll(bytes, "\r\n", "\n");
    std::string report;
    for (const std::string& line : Lines(bytes)) report += Cp437ToUtf8(line) + "\n";
    return report;
  }
};

// Records and dates as the report has them; the names are the exports' own UTF-8 (the surname's
// accented letters in capitals too), the same in every form.
std::vector<Entry> WithoutNames(std::vector<Entry> entries) {
  for (Entry& entry : entries) entry.names.clear();
  return entries;
}

std::vector<Entry> WithoutDates(std::vector<Entry> entries) {
  for (Entry& entry : entries) entry.date.clear();
  return entries;
}

// Two spouses of one surname as a past wedding names them: "Johann Georg WEBER and Oskar
// WEBER" is "Johann Georg and Oskar WEBER", on either side of a comparison.
std::vector<Entry> AsCouples(std::vector<Entry> entries) {
  static const std::regex kOneSurname(R"(^(.+) (\S+) and (.+) \2$)");
  for (Entry& entry : entries)
    entry.names = std::regex_replace(entry.names, kOneSurname, "$1 and $3 $2");
  return entries;
}

TEST_P(ExportAgainstReportTest, EveryFormHoldsTheReportsEntriesInItsOrder) {
  const std::string report = InteractiveReport();
  const std::vector<Entry> expected = ReportEntries(report);
  ASSERT_FALSE(expected.empty()) << report;

  const CommandResult text = Export({"--list", GetParam().list, "--format", "text"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<Entry> textEntries = ReportEntries(text.out);
  EXPECT_EQ(WithoutNames(textEntries), WithoutNames(expected));

  const CommandResult csv = Export({"--list", GetParam().list, "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(CsvEntries(csv.out), textEntries);

  const CommandResult ics = Export({"--list", GetParam().list, "--format", "ics"});
  ASSERT_EQ(ics.status, 0) << ics.err;
  EXPECT_EQ(AsCouples(CalendarEntries(ics.out)), AsCouples(WithoutDates(textEntries)));
}

INSTANTIATE_TEST_SUITE_P(Lists, ExportAgainstReportTest,
                         ::testing::Values(ListCase{"birthdays", kAllBirthdays},
                                           ListCase{"living-birthdays", kLivingBirthdays},
                                           ListCase{"anniversaries", kAllMarriages},
                                           ListCase{"current-anniversaries", kLivingMarriages}),
                         [](const auto& info) {
                           std::string name = info.param.list;
                           ReplaceAll(name, "-", "_");
                           return name;
                         });

TEST_F(ExportTest, CsvRowsGiveTheYearAndTheAgeOnlyWhereTheDateHasAYear) {
  const CommandResult csv = Export({"--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "list,month,day,year,date,RIN,name,age\r");
  EXPECT_EQ(lines[4], "birthdays,2,10,1851/52,ABT  10 Feb 1851/ 1852,1,* Johann Georg WEBER,\r");
  EXPECT_EQ(lines[8], "birthdays,12,25,1950,25 Dec 1950,2,Anna MÜLLER,76\r");
  EXPECT_EQ(lines[7], "birthdays,7,4,,4 Jul _____,4,* Elisabeth SCHÄFER,\r");
  EXPECT_EQ(Export({"--format", "csv", "--list", "anniversaries"}).out.substr(0, 43),
            "list,month,day,year,date,MRIN,names,years\r\n");
}

// Several lists make one CSV in date order, its list column saying which; --bom puts the UTF-8
// byte order mark in front and changes nothing else.
TEST_F(ExportTest, CsvOfSeveralListsIsInDateOrderAndMayBeginWithAByteOrderMark) {
  const CommandResult csv =
      Export({"--format", "csv", "--list", "deaths", "--list", "anniversaries"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = Lines(csv.out);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "list,month,day,year,date,record,names,years\r");
  EXPECT_EQ(lines[1], "anniversaries,1,2,1977,2 Jan 1977,1,Karl MÜLLER and Anna MÜLLER,50\r");
  EXPECT_EQ(lines[2], "deaths,1,2,2010,2 Jan 2010,6,Emma WEBER,17\r");
  EXPECT_EQ(lines[8], "anniversaries,12,30,1990,30 Dec 1990,6,Paul OLD and Maria WEBER,\r");

  const std::string plain = Export({"--format", "csv"}).out;
  EXPECT_EQ(Export({"--format", "csv", "--bom"}).out, "\xEF\xBB\xBF" + plain);
  const CommandResult icsWithBom = Export({"--bom"});
  EXPECT_EQ(icsWithBom.status, 2);
  EXPECT_NE(icsWithBom.err.find("--bom is for the csv format only"), std::string::npos);
}

TEST_F(ExportTest, DeathAnniversariesLeaveOutMarkDAndDatesWithoutDayOrMonth) {
  // Ludwig (mark D) and Oskar (died 1933) are left out; Emma's mark "d" keeps her.
  const CommandResult text = Export({"--list", "deaths", "--format", "text"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "  Date               RIN   Name\n"
            "  2 Jan 2010           6 Emma WEBER\n"
            " 29 Feb 2000          10 Maria WEBER\n"
            " 12 Mar 1925           1 Johann Georg WEBER\n"
            " 11 Dec 1983           4 Elisabeth SCHÄFER\n");
}

TEST_F(ExportTest, TheDatabaseDirectoryIsNeverWritten) {
  // Only INDIV2.DAT: the other two files read as empty and are not created.
  std::filesystem::remove(database_ / "MARR2.DAT");
  std::filesystem::remove(database_ / "NAME2.DAT");
  for (const char* list : {"birthdays", "anniversaries", "current-anniversaries"}) {
    SCOPED_TRACE(list);
    const CommandResult result = Export({"--list", list, "--format", "csv"});
    EXPECT_EQ(result.status, 0) << result.err;
  }
  const CommandResult names = Export({"--format", "text"});
  EXPECT_NE(names.out.find("  3 Jan 2001           8 \n"), std::string::npos) << names.out;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(database_)) {
    files.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(files, std::vector<std::string>{"INDIV2.DAT"});
}

TEST_F(ExportTest, TheDatabaseFilesAreFoundInAnyLetterCase) {
  for (const char* name : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT"}) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::rename(database_ / name, database_ / lower);
  }
  const CommandResult result = Export({"--format", "text", "--list", "anniversaries"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Karl MÜLLER (3) and Anna MÜLLER (2)"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(database_), {}), 3);
}

TEST_F(ExportTest, AnOutputFileIsReplacedOnlyWhenTheExportIsComplete) {
  const std::filesystem::path output = root_ / "birthdays.ics";
  WriteTestFile(output, "old calendar");
  CommandResult result = Export({"--output", output.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ReadTestFile(output), Export({}).out);

  // A database that cannot be read leaves the old file as it was, and nothing beside it.
  WriteTestFile(output, "old calendar");
  std::filesystem::remove(database_ / "INDIV2.DAT");
  result = Export({"--output", output.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ReadTestFile(output), "old calendar");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_), {}), 2);
}

// The lists are collected from the dates alone; names and spouses are read as each entry is
// written. A database that fails only there prints its message and nothing else, on standard
// output as in a file.
TEST_F(ExportTest, ADatabaseFailingInItsEntriesLeavesNoOutput) {
  const std::string directory = database_.string();
  auto expectFailure = [&](const std::vector<std::string>& arguments, const std::string& message) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1] + " " + arguments[2]);
    std::vector<std::string> full = arguments;
    full.insert(full.end(), {"--from", "2026-12-22", directory});
    const CommandResult result = RunCommandInThisProcess(full);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "quillmark: " + directory + ": " + message + "\n");
  };
  const std::string names = ReadTestFile(database_ / "NAME2.DAT");

  // NAME2.DAT, which the collecting does not read, is a directory.
  std::filesystem::remove(database_ / "NAME2.DAT");
  std::filesystem::create_directory(database_ / "NAME2.DAT");
  for (const char* list : {"birthdays", "anniversaries", "deaths"}) {
    for (const char* format : {"ics", "csv", "text"}) {
      expectFailure({"export", "--list", list, "--format", format}, "Path/File access error");
    }
    expectFailure({"export", "--list", list, "--years", "2"}, "Path/File access error");
    expectFailure({"upcoming", "--list", list, "--days", "366"}, "Path/File access error");
  }
  const std::filesystem::path output = root_ / "out.csv";
  expectFailure({"export", "-f", "csv", "-o", output.string()}, "Path/File access error");
  EXPECT_FALSE(std::filesystem::exists(output));
  std::filesystem::remove(database_ / "NAME2.DAT");
  WriteTestFile(database_ / "NAME2.DAT", names);

  // MARR2.DAT's marriage 1 (14 May 1874) has -1 for its first spouse's RIN: only the list of
  // all marriages, which does not read the spouses to collect, meets it in its entries.
  std::string marriages = ReadTestFile(database_ / "MARR2.DAT");
  marriages[kMarriageRecordLength] = '\xff';
  marriages[kMarriageRecordLength + 1] = '\xff';
  WriteTestFile(database_ / "MARR2.DAT", marriages);
  for (const char* format : {"ics", "csv", "text"}) {
    expectFailure({"export", "--list", "anniversaries", "--format", format}, "Bad record number");
  }
  expectFailure({"upcoming", "--list", "anniversaries", "--days", "366"}, "Bad record number");
  EXPECT_EQ(Export({"--list", "birthdays", "--format", "csv"}).status, 0);
}

// The contacts are cards of the living of the lists given, in record order; a list of the dead,
// or an option of another format, is refused.
TEST_F(ExportTest, ContactsAreCardsOfTheLiving) {
  const CommandResult cards =
      Export({"--format", "vcf", "--list", "birthdays", "--list", "anniversaries"});
  ASSERT_EQ(cards.status, 0) << cards.err;
  std::vector<std::string> names;
  for (const std::string& line : Lines(cards.out)) {
    if (line.rfind("FN:", 0) == 0 || line.rfind("BDAY:", 0) == 0 ||
        line.rfind("ANNIVERSARY:", 0) == 0) {
      names.push_back(line);
    }
  }
  // Not Paul OLD, past the living years, nor Elisabeth SCHÄFER, who died, though their
  // marriages are in the list of current ones.
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "FN:Anna MÜLLER\r", "BDAY:19501225\r", "ANNIVERSARY:19770102\r", "FN:Karl MÜLLER\r",
                "BDAY:19480229\r", "ANNIVERSARY:19770102\r", "FN:Zoë ÄBEL\r", "BDAY:20010103\r"}));
  for (const auto& options :
       std::vector<std::vector<std::string>>{{"--format", "vcf", "--list", "deaths"},
                                             {"--format", "vcf", "--remind", "1d"},
                                             {"--format", "vcf", "--years", "1"}}) {
    SCOPED_TRACE(options[2]);
    const CommandResult refused = Export(options);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
  }
}

}  // namespace
}  // namespace qm::testing
