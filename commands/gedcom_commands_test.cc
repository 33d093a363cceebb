// The commands over a GEDCOM file: the same lists, words and ages as over the PAF database of
// the same family; what a file that cannot be read, or only in part, gives; the file only read.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/export_fixture.h"
#include "tests/support/sample_gedcom.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

class GedcomCommandsTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    // The export family without its marks, which GEDCOM has no word for, as PAF and as GEDCOM.
    SampleDatabase family = ParseDescription(ReadTestFile(QUILLMARK_EXPORT_FAMILY));
    for (SampleIndividual& individual : family.individuals) individual.mark = ' ';
    for (SampleMarriage& marriage : family.marriages) marriage.mark = ' ';
    fs::remove_all(database_);
    WritePafDatabase(family, database_);
    gedcom_ = root_ / "family.ged";
    WriteTestFile(gedcom_, SampleGedcom(family));
  }

  CommandResult Run(std::vector<std::string> arguments, const fs::path& database) {
    arguments.insert(arguments.begin() + 1, {"--from", "2026-12-22"});
    arguments.push_back(database.string());
    return RunCommandInThisProcess(AllBirthdaysUnlessListed(arguments));
  }

  fs::path gedcom_;
};

// Every line but the calendar's UIDs and stamps, which hang on the records' own identities and
// the files' times.
std::string WithoutIdentities(const std::string& ics) {
  std::string kept;
  for (const std::string& line : Lines(ics)) {
    if (line.rfind("UID:", 0) == 0 || line.rfind("DTSTAMP:", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

// The GEDCOM outputs name a record by its xref where a PAF one has its number: @I6@ is "I6"
// where RIN 6 is "6". The xrefs made numbers again, the record field keeping its width.
std::string WithPafRecords(const std::string& out) {
  std::string numbered;
  for (size_t at = 0; at < out.size(); ++at) {
    const char c = out[at];
    const bool after =
        at > 0 && std::string_view(" (,").find(out[at - 1]) != std::string_view::npos;
    size_t end = at + 1;
    while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
    const bool before =
        end == out.size() || std::string_view(" ),\r\n").find(out[end]) != std::string_view::npos;
    if ((c == 'I' || c == 'F') && after && end > at + 1 && before) {
      if (out[at - 1] == ' ' && end < out.size() && out[end] == ' ') numbered += ' ';
      continue;
    }
    numbered += c;
  }
  return numbered;
}

TEST_F(GedcomCommandsTest, EveryListAndFormatIsThePafDatabases) {
  for (const char* list : {"birthdays", "living-birthdays", "anniversaries", "deaths"}) {
    for (const char* format : {"csv", "text", "ics"}) {
      SCOPED_TRACE(std::string(list) + " as " + format);
      const std::vector<std::string> command = {"export", "--list", list, "--format", format};
      const CommandResult paf = Run(command, database_);
      const CommandResult gedcom = Run(command, gedcom_);
      ASSERT_EQ(gedcom.status, 0) << gedcom.err;
      // The family's one birthday without a year, as GEDCOM does not write one.
      EXPECT_EQ(gedcom.err.find('\n'), gedcom.err.size() - 1) << gedcom.err;
      EXPECT_NE(gedcom.err.find(": the date \"4 JUL\" has no year"), std::string::npos);
      EXPECT_EQ(WithPafRecords(WithoutIdentities(gedcom.out)), WithoutIdentities(paf.out));
    }
    SCOPED_TRACE(list);
    EXPECT_EQ(WithPafRecords(Run({"upcoming", "--days", "366", "--list", list}, gedcom_).out),
              Run({"upcoming", "--days", "366", "--list", list}, database_).out);
  }
}

// A couple is current in a GEDCOM file only while neither is known to have died; a PAF
// database's current marriages need only one of them living.
TEST_F(GedcomCommandsTest, ACurrentMarriageHasNoSpouseKnownDead) {
  const std::vector<std::string> command = {"export", "--list", "current-anniversaries", "--format",
                                            "text"};
  const std::vector<std::string> paf = Lines(Run(command, database_).out);
  const std::vector<std::string> gedcom = Lines(WithPafRecords(Run(command, gedcom_).out));
  std::vector<std::string> living;
  std::copy_if(paf.begin(), paf.end(), std::back_inserter(living), [](const std::string& line) {
    // The couples of the export family with one spouse dead: 3 (an unknown spouse and
    // Elisabeth, died 1983) and 6 (Maria, died 2000).
    return line.find("(4)") == std::string::npos && line.find("(10)") == std::string::npos;
  });
  EXPECT_EQ(gedcom, living);
  EXPECT_LT(gedcom.size(), paf.size());
}

TEST_F(GedcomCommandsTest, TheCalendarIsNamedByTheFileAndItsEventsOutliveAReexport) {
  const CommandResult first = Run({"export"}, gedcom_);
  EXPECT_NE(first.out.find("X-WR-CALNAME:All birthdays (family)\r\n"), std::string::npos);
  auto uids = [](const std::string& ics) {
    std::set<std::string> set;
    for (const std::string& line : Lines(ics)) {
      if (line.rfind("UID:", 0) == 0) set.insert(line);
    }
    return set;
  };
  // The same tree written again: its records in another order, with CR LF, notes and sources.
  std::string text = ReadTestFile(gedcom_.string());
  std::vector<std::string> records;
  for (const std::string& line : Lines(text)) {
    if (line[0] == '0' || records.empty()) records.emplace_back();
    records.back() += line + "\r\n";
    if (line.rfind("1 NAME", 0) == 0) records.back() += "2 NOTE copied from the church book\r\n";
  }
  std::reverse(records.begin() + 1, records.end() - 1);
  std::string again;
  for (const std::string& record : records) again += record;
  WriteTestFile(gedcom_, again);
  EXPECT_EQ(uids(Run({"export"}, gedcom_).out), uids(first.out));
  // A name corrected is a new event for that person alone.
  WriteTestFile(gedcom_, std::string(again).replace(again.find("Anna /"), 6, "Anne /"));
  const std::set<std::string> before = uids(first.out);
  const std::set<std::string> corrected = uids(Run({"export"}, gedcom_).out);
  std::vector<std::string> changed;
  std::set_difference(corrected.begin(), corrected.end(), before.begin(), before.end(),
                      std::back_inserter(changed));
  EXPECT_EQ(corrected.size(), before.size());
  EXPECT_EQ(changed.size(), 1u);
}

// A record's own UID names its events, which another program's renumbering keeps; a UID two
// records share, or one no calendar UID can hold, leaves them to their xrefs.
TEST_F(GedcomCommandsTest, ARecordsUidNamesItsEventsWhateverItsXref) {
  auto tree = [](const std::string& first, const std::string& second) {
    return "0 HEAD\n0 @" + first +
           "@ INDI\n1 NAME Anna /Weber/\n1 _UID {6F4B0A1C9D2E4F8A}\n1 BIRT\n2 DATE 1 MAR 1950\n"
           "0 @" +
           second +
           "@ INDI\n1 NAME Karl /Weber/\n1 UID 1b2c-3d\n1 BIRT\n2 DATE 2 MAR 1950\n"
           "0 @I3@ INDI\n1 NAME Eva /Roth/\n1 BIRT\n2 DATE 3 MAR 1950\n"
           "0 @I4@ INDI\n1 NAME Ida /Roth/\n1 _UID 77\n1 BIRT\n2 DATE 4 MAR 1950\n"
           "0 @I5@ INDI\n1 NAME Otto /Roth/\n1 _UID 77\n1 BIRT\n2 DATE 5 MAR 1950\n"
           "0 @I6@ INDI\n1 NAME Max /Roth/\n1 _UID a;b\n1 BIRT\n2 DATE 6 MAR 1950\n"
           "0 @F1@ FAM\n1 HUSB @" +
           second + "@\n1 WIFE @" + first + "@\n1 UID F-1\n1 MARR\n2 DATE 7 MAR 1975\n0 TRLR\n";
  };
  auto uids = [](const std::string& ics) {
    std::vector<std::string> found;
    for (const std::string& line : Lines(ics)) {
      if (line.rfind("UID:", 0) == 0) found.push_back(line.substr(4, line.size() - 5));
    }
    return found;
  };
  WriteTestFile(gedcom_, tree("I1", "I2"));
  const CommandResult first =
      Run({"export", "--list", "birthdays", "--list", "anniversaries"}, gedcom_);
  const std::vector<std::string> got = uids(first.out);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0], "birthday-6f4b0a1c9d2e4f8a@quillmark");
  EXPECT_EQ(got[1], "birthday-1b2c-3d@quillmark");
  EXPECT_EQ(got[2].rfind("birthday-I3-", 0), 0u) << got[2];
  EXPECT_EQ(got[3].rfind("birthday-I4-", 0), 0u) << got[3];
  EXPECT_EQ(got[4].rfind("birthday-I5-", 0), 0u) << got[4];
  EXPECT_EQ(got[5].rfind("birthday-I6-", 0), 0u) << got[5];
  EXPECT_EQ(got[6], "wedding-f-1@quillmark");
  const std::string path = fs::canonical(gedcom_).string();
  EXPECT_EQ(first.err, "quillmark: " + path +
                           ":21: the record's UID 77 is another's too: the events of both "
                           "go by their xrefs\nquillmark: " +
                           path +
                           ":26: the record's UID \"a;b\" is no "
                           "calendar UID: its events' UIDs come from its xref\n");
  WriteTestFile(gedcom_, tree("P0001", "P0002"));
  const std::vector<std::string> renumbered =
      uids(Run({"export", "--list", "birthdays", "--list", "anniversaries"}, gedcom_).out);
  ASSERT_EQ(renumbered.size(), 7u);
  for (const size_t kept : {0, 1, 6}) EXPECT_EQ(renumbered[kept], got[kept]);
  const std::vector<std::string> years =
      uids(Run({"export", "--list", "birthdays", "--years", "1"}, gedcom_).out);
  ASSERT_FALSE(years.empty());
  EXPECT_EQ(years[0], "birthday-6f4b0a1c9d2e4f8a-2027@quillmark");
}

// A FIFO, a socket or a device is said for what it is, and never opened.
TEST_F(GedcomCommandsTest, AnOperandThatIsNoFileIsSaidForWhatItIs) {
  const fs::path fifo = root_ / "family.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socketPath = root_ / "family.sock";
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const auto& [path, what] : {std::pair{fifo, "a FIFO"}, std::pair{socketPath, "a socket"},
                                   std::pair{fs::path("/dev/null"), "a device"}}) {
    SCOPED_TRACE(path);
    const CommandResult result = RunCommandInThisProcess({"export", path.string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillmark: " + path.string() + ": is not a regular file but " + what +
                              ": give a GEDCOM file or a PAF database's directory\n");
  }
  ::close(socket);
}

TEST_F(GedcomCommandsTest, AFileThatIsNoGedcomFileIsSaidAndNothingIsWritten) {
  const fs::path notes = root_ / "notes.txt";
  WriteTestFile(notes, "My family's dates\n");
  const fs::path output = root_ / "out.ics";
  const CommandResult result = Run({"export", "-o", output.string()}, notes);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "quillmark: " + notes.string() + ": not a GEDCOM file\n");
  EXPECT_FALSE(fs::exists(output));
}

// A file of another program, or a compressed one, is named for what it is with what to do, by
// its bytes and its name as the user gave it (here through family/.., never made canonical).
TEST_F(GedcomCommandsTest, AFileOfAnotherKindIsNamedWithWhatToDo) {
  const std::string gzip("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE database PUBLIC \"-//Gramps//DTD Gramps XML 1.7.1//EN\"\n"
      "\"http://gramps-project.org/xml/1.7.1/grampsxml.dtd\">\n<database>\n</database>\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;  // after "quillmark: GIVEN: "; GIVEN, NAME and STEM stand for the file
  };
  const Case cases[] = {
      {"notes.txt", "My family's dates\n", "not a GEDCOM file"},
      {"family.ged.gz", gzip,
       "gzip-compressed, not a GEDCOM file as it is: unpack it (gunzip -k GIVEN) and give STEM"},
      {"my family.ged.gz", gzip,
       "gzip-compressed, not a GEDCOM file as it is: unpack it (gunzip -k 'GIVEN') and give "
       "'STEM'"},
      {"family.bin", gzip,
       "gzip-compressed, not a GEDCOM file as it is: unpack it (gunzip -c GIVEN > family.ged) and "
       "give family.ged"},
      {"tree.gramps", gzip,
       "a Gramps file, not a GEDCOM file: convert it (gramps -i GIVEN -e STEM.ged, or in Gramps "
       "Family Trees, Export..., GEDCOM) and give the GEDCOM file"},
      {"tree.GRAMPS", xml,
       "a Gramps file, not a GEDCOM file: convert it (gramps -i GIVEN -e STEM.ged, or in Gramps "
       "Family Trees, Export..., GEDCOM) and give the GEDCOM file"},
      {"tree.xml", xml,
       "a Gramps file, not a GEDCOM file: convert it (gramps -i GIVEN -e STEM.ged, or in Gramps "
       "Family Trees, Export..., GEDCOM) and give the GEDCOM file"},
      {"tree.gpkg", gzip,
       "a Gramps package, not a GEDCOM file: convert it (gramps -i GIVEN -e STEM.ged, or in "
       "Gramps Family Trees, Export..., GEDCOM) and give the GEDCOM file"},
      {"tree.gdz", std::string("PK\x03\x04\x14\0\0\0", 8),
       "not a GEDCOM file but a ZIP archive (unzip it: a GEDCOM 7 .gdz file holds its tree as "
       "gedcom.ged)"},
  };
  const fs::path output = root_ / "out.ics";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(root_ / c.name, c.bytes);
    const std::string given = (root_ / "family" / ".." / c.name).string();
    const std::string name = c.name;
    std::string stem = given.substr(0, given.rfind('.'));
    std::string message = c.message;
    for (const auto& [word, text] :
         {std::pair<std::string, std::string>{"GIVEN", given}, {"STEM", stem}}) {
      for (size_t at; (at = message.find(word)) != std::string::npos;) {
        message.replace(at, word.size(), text);
      }
    }
    const CommandResult result = Run({"export", "-o", output.string()}, given);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillmark: " + given + ": " + message + "\n");
    EXPECT_FALSE(fs::exists(output));
  }
}

// A directory without a PAF database but with GEDCOM files names them, with the command that
// reads one; beside a PAF database they are not looked at.
TEST_F(GedcomCommandsTest, ADirectoryOfGedcomFilesNamesThemAndTheCommand) {
  const fs::path tree = root_ / "my tree";
  fs::create_directories(tree / "sub.ged");  // a directory, not a file
  fs::copy_file(gedcom_, tree / "smith.GED");
  fs::copy_file(gedcom_, tree / "jones.ged");
  WriteTestFile(tree / "notes.txt", "");
  for (const char* command : {"export", "upcoming"}) {
    SCOPED_TRACE(command);
    const CommandResult result = RunCommandInThisProcess({command, tree.string() + "/"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillmark: no PAF database in " + tree.string() +
                              "/; it holds jones.ged, smith.GED: quillmark " + command + " '" +
                              tree.string() + "/jones.ged'\n");
  }
  fs::remove_all(tree);
  fs::copy(database_, tree);
  fs::copy_file(gedcom_, tree / "smith.ged");
  EXPECT_EQ(Run({"export", "--format", "text"}, tree).out,
            Run({"export", "--format", "text"}, database_).out);
}

TEST_F(GedcomCommandsTest, LinesThatCannotBeReadAreToldAndTheRestIsListed) {
  std::string text = ReadTestFile(gedcom_.string());
  const size_t trailer = text.find("0 TRLR");
  for (int i = 0; i < 8; ++i) text.insert(trailer, "not a GEDCOM line\n");
  WriteTestFile(gedcom_, text);
  const CommandResult result = Run({"export", "--format", "text"}, gedcom_);
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> warnings = Lines(result.err);
  ASSERT_EQ(warnings.size(), 6u) << result.err;
  const std::string path = gedcom_.string();
  EXPECT_EQ(warnings[1].substr(0, ("quillmark: " + path + ":").size()), "quillmark: " + path + ":");
  EXPECT_NE(warnings[1].find(": line skipped: it does not begin with a level number"),
            std::string::npos);
  EXPECT_EQ(warnings[5],
            "quillmark: " + path + ": 4 more warnings; --warnings all shows every one");
  EXPECT_EQ(WithPafRecords(result.out), Run({"export", "--format", "text"}, database_).out);
  // Every one of them, each once, and no count.
  for (const char* command : {"export", "upcoming"}) {
    SCOPED_TRACE(command);
    const std::vector<std::string> all = Lines(Run({command, "--warnings", "all"}, gedcom_).err);
    EXPECT_EQ(all.size(), 9u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 9u);
    EXPECT_EQ(
        std::count_if(all.begin(), all.end(),
                      [](const std::string& line) { return line.find(" more ") != line.npos; }),
        0);
  }
  EXPECT_EQ(Run({"export", "--warnings", "some"}, gedcom_).status, 2);
}

TEST_F(GedcomCommandsTest, TheFileIsOnlyReadAndCanBeNoOutput) {
  const std::string before = ReadTestFile(gedcom_.string());
  const fs::path link = root_ / "link.ics";
  fs::create_symlink(gedcom_, link);
  for (const fs::path& output : {gedcom_, link}) {
    SCOPED_TRACE(output);
    const CommandResult result = Run({"export", "-o", output.string()}, gedcom_);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quillmark: " + output.string() +
                              ": Permission denied (it is the file being read)\n");
  }
  EXPECT_EQ(ReadTestFile(gedcom_.string()), before);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.insert(entry.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"family", "family.ged", "link.ics"}));
}

// The birthday of one known to have died says so in every output, also where the death has no
// date ("1 DEAT Y"); a living person's lines are as they were.
TEST_F(GedcomCommandsTest, EveryOutputSaysWhoHasDied) {
  const fs::path file = root_ / "dead.ged";
  WriteTestFile(file,
                "0 HEAD\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Lediah /Allen/\n1 BIRT\n2 DATE 3 MAR 1679\n1 DEAT Y\n"
                "0 @I2@ INDI\n1 NAME Anna /Lebt/\n1 BIRT\n2 DATE 4 MAR 1950\n"
                "0 TRLR\n");
  const auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, {"--from", "2027-03-01", "--list", "birthdays"});
    arguments.push_back(file.string());
    const CommandResult result = RunCommandInThisProcess(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  };
  const std::string ics = run({"export"});
  for (const char* line :
       {"SUMMARY:* Lediah ALLEN 1679", "DESCRIPTION:Born 3 March 1679\\, since died\\; record I1",
        "SUMMARY:Birthday: Anna LEBT", "DESCRIPTION:Born 4 March 1950\\; record I2"}) {
    EXPECT_NE(ics.find(std::string("\r\n") + line + "\r\n"), std::string::npos) << line;
  }
  const std::string years = run({"export", "--years", "1"});
  EXPECT_NE(years.find("SUMMARY:* Lediah ALLEN born 1679\\, 348 years ago\r\n"), std::string::npos);
  EXPECT_NE(years.find("SUMMARY:Anna LEBT turns 77\r\n"), std::string::npos);
  EXPECT_EQ(run({"upcoming", "--days", "4"}),
            "Wed  3 Mar 2027  * Lediah ALLEN born 1679, 348 years ago\n"
            "Thu  4 Mar 2027  Anna LEBT turns 77\n");
  const std::vector<std::string> csv = Lines(run({"export", "--format", "csv"}));
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[1], "birthdays,3,3,1679,3 Mar 1679,I1,* Lediah ALLEN,\r");
  EXPECT_EQ(csv[2], "birthdays,3,4,1950,4 Mar 1950,I2,Anna LEBT,77\r");
  const std::string text = run({"export", "--format", "text"});
  EXPECT_NE(text.find("I1 * Lediah ALLEN\n"), std::string::npos) << text;
  EXPECT_NE(text.find("I2 Anna LEBT\n"), std::string::npos) << text;
}

// The yearly event of a marriage that has ended, however it ended, is its past wedding, told
// as the list of what is coming up tells it, and no contact keeps its day; a current
// marriage's is its anniversary.
TEST_F(ExportTest, TheYearlyEventOfAnEndedMarriageIsAPastWedding) {
  struct Case {
    const char* what;
    const char* wife;    // Anna's lines after her name
    const char* family;  // the family's lines after the marriage
    const char* summary;
    const char* description;
  };
  const Case cases[] = {
      {"current", "", "", "Wedding anniversary: Karl MÜLLER and Anna MÜLLER",
       "Married 4 March 1973\\; record F1"},
      {"a dated death", "1 DEAT\n2 DATE 12 MAY 1999\n", "",
       "Karl and Anna MÜLLER married 1973\\, until 1999",
       "Married 4 March 1973\\, until 1999\\; record F1"},
      {"a death without a date", "1 DEAT\n2 PLAC Bonn\n", "", "Karl and Anna MÜLLER married 1973",
       "Married 4 March 1973\\, since ended\\; record F1"},
      {"a death said only to be", "1 DEAT Y\n", "", "Karl and Anna MÜLLER married 1973",
       "Married 4 March 1973\\, since ended\\; record F1"},
      {"a burial", "1 BURI\n2 DATE 2001\n", "", "Karl and Anna MÜLLER married 1973",
       "Married 4 March 1973\\, since ended\\; record F1"},
      {"a dated divorce", "", "1 DIV\n2 DATE 2015\n",
       "Karl and Anna MÜLLER married 1973\\, divorced 2015",
       "Married 4 March 1973\\, divorced 2015\\; record F1"},
      {"a divorce without a date", "", "1 DIV Y\n", "Karl and Anna MÜLLER married 1973\\, divorced",
       "Married 4 March 1973\\, divorced\\; record F1"},
      {"an annulment", "", "1 ANUL\n", "Karl and Anna MÜLLER married 1973\\, annulled",
       "Married 4 March 1973\\, annulled\\; record F1"},
      {"a wedding without a year", "1 DEAT\n2 DATE 1999\n", "",
       "Karl and Anna MÜLLER married\\, until 1999",
       "Married 4 March\\, year unknown\\, until 1999\\; record F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool noYear = std::string(c.what) == "a wedding without a year";
    const std::filesystem::path file = root_ / "ended.ged";
    WriteTestFile(file, std::string("0 HEAD\n1 CHAR UTF-8\n") +
                            "0 @I1@ INDI\n1 NAME Karl /Müller/\n1 SEX M\n" +
                            "0 @I2@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n" + c.wife +
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE " +
                            (noYear ? "4 MAR" : "4 MAR 1973") + "\n" + c.family + "0 TRLR\n");
    const CommandResult result = RunCommandInThisProcess(
        {"export", "--list", "anniversaries", "--format", "ics", file.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto has = [&](const std::string& line) {
      return result.out.find("\r\n" + line + "\r\n") != std::string::npos;
    };
    EXPECT_TRUE(has(std::string("SUMMARY:") + c.summary)) << result.out;
    EXPECT_TRUE(has(std::string("DESCRIPTION:") + c.description)) << result.out;
    EXPECT_TRUE(has("RRULE:FREQ=YEARLY"));
    // A contact keeps the wedding day of a current marriage only.
    const CommandResult cards = RunCommandInThisProcess(
        {"export", "--list", "anniversaries", "--format", "vcf", file.string()});
    ASSERT_EQ(cards.status, 0) << cards.err;
    const bool current = std::string(c.what) == "current";
    EXPECT_EQ(cards.out.find("\r\nANNIVERSARY:19730304\r\n") != std::string::npos, current)
        << cards.out;
    if (noYear) {
      // The list of what is coming up, the same words.
      const CommandResult upcoming =
          RunCommandInThisProcess({"upcoming", "--list", "anniversaries", "--from", "2027-03-01",
                                   "--days", "7", file.string()});
      EXPECT_NE(upcoming.out.find("Karl and Anna MÜLLER married, until 1999"), std::string::npos)
          << upcoming.out;
    }
  }
}

}  // namespace
}  // namespace qm::testing
