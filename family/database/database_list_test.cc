#include "family/database/database_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "family/calendar_dates.h"
#include "family/entry_texts.h"
#include "family/family_list.h"
#include "family/gedcom/gedcom_source.h"
#include "family/list_rules.h"
#include "lists/selection.h"
#include "paf/packed_dates.h"
#include "platform/code_page_437.h"
#include "tests/support/real_file_system.h"
#include "tests/support/sample_gedcom.h"
#include "tests/support/test_files.h"
#include "tools/paf_writer.h"

namespace qm::testing {
namespace {

namespace fs = std::filesystem;

// An entry as every output reads it, and its occurrences over two years with what they count.
using Seen = std::tuple<int32_t, int32_t, std::string, int, int, int, int, int, std::string,
                        std::vector<std::tuple<int, int, int>>>;

std::vector<Seen> Read(const FamilyList& list) {
  std::vector<Seen> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    const FamilyEntry entry = list.Entry(i);
    std::string people;
    for (const FamilyMember& member : entry.people) {
      people += std::to_string(member.rin) + " " + member.name + " " + member.givenNames + "/" +
                member.surname + (member.deathRecorded ? " died " : " ") +
                std::to_string(member.deathDate.year) + "-" +
                std::to_string(member.deathDate.month) + "-" +
                std::to_string(member.deathDate.day) + "; ";  // what DiedBefore reads
    }
    std::vector<std::tuple<int, int, int>> counts;
    for (const int year : {2026, 2027}) {
      const Occurrence next = list.NextOccurrence(i, MakeDate(year, 1, 1));
      counts.emplace_back(YearOf(next.day), next.yearsSince, next.countedYears);
    }
    seen.emplace_back(entry.month * 100 + entry.day, entry.record, entry.dateText, entry.day,
                      entry.month, entry.year, entry.secondYear, static_cast<int>(entry.qualifier),
                      people, counts);
  }
  return seen;
}

// The same family as a PAF database and as a GEDCOM file: the same lists in the same order, ties
// too, with the same dates, names, ages and years, but for what only PAF records (an individual
// marked "D" is in no GEDCOM list's exclusions; a marriage's other marks are a DIV in the GEDCOM
// file, which ends it) and the current marriages' rule (a couple is current in GEDCOM only
// while neither spouse is known dead).
TEST(GedcomSourceTest, AFamilyReadsAsItsPafDatabaseReads) {
  const fs::path root =
      fs::temp_directory_path() / ("quillmark-gedcom-" + std::to_string(::getpid()));
  const std::unique_ptr<HostFileSystem> files = MakeRealFileSystem();
  std::vector<std::pair<std::string, SampleDatabase>> families;
  for (const char* description :
       {QUILLMARK_EXPORT_FAMILY, QUILLMARK_EXPORT_CASES, QUILLMARK_DEMO_DESCRIPTION}) {
    families.emplace_back(description, ParseDescription(ReadTestFile(description)));
  }
  families.emplace_back("made up", MakeBenchmarkDatabase(3000, 1500, 7));
  for (const auto& named : families) {
    const std::string& name = named.first;
    const SampleDatabase& sample = named.second;
    fs::remove_all(root);
    WritePafDatabase(sample, root / "paf");
    const fs::path gedcomPath = root / "family.ged";
    std::ofstream(gedcomPath) << SampleGedcom(sample);
    gedcom::GedcomWarnings warnings("family.ged", gedcom::GedcomWarnings::kEvery);
    const auto gedcom = ReadGedcomDatabase(gedcomPath.string(), warnings);
    // A PAF date without a year, or a status word, is no GEDCOM date as written: said, and read
    // as the PAF one is.
    for (const std::string& said : warnings.kept()) {
      EXPECT_TRUE(said.find("has no year") != std::string::npos ||
                  said.find("is words, no date") != std::string::npos)
          << name << ": " << said;
    }
    for (const ListKind kind :
         {kAllBirthdays, kLivingBirthdays, kAllMarriages, kLivingMarriages, kAllDeaths}) {
      SCOPED_TRACE(name + ", list " + std::to_string(kind));
      const CalendarDate today = MakeDate(2026, 12, 22);
      const DatabaseList paf(*files, FindDatabase((root / "paf").string()), kind, today);
      const FamilyList read(kind, 2026,
                            MakeFamilySource(MakeGedcomFacts(gedcom), PolicyOf(kind, 2026)));
      std::vector<Seen> expected = Read(paf.list());
      std::vector<Seen> got = Read(read);
      auto marked = [&](const Seen& seen) {
        const int32_t record = std::get<1>(seen);
        if (ListsMarriages(kind)) {
          for (const auto& m : sample.marriages) {
            if (m.mrin == record) return m.mark == 'D' || m.mark == 'd';
          }
        }
        for (const auto& i : sample.individuals) {
          if (i.rin == record) return i.mark == 'D';
        }
        return false;
      };
      std::erase_if(got, marked);
      if (kind == kAllMarriages) {
        for (Seen& seen : expected) {
          for (const auto& m : sample.marriages) {
            if (m.mrin != std::get<1>(seen) || m.mark == ' ' || m.mark == 'N' || m.mark == 'n') {
              continue;
            }
            for (auto& [year, since, counted] : std::get<9>(seen)) counted = 0;
          }
        }
      }
      if (kind == kLivingMarriages) {
        // One spouse dead: current for PAF, not for GEDCOM.
        std::erase_if(expected, [](const Seen& seen) {
          const std::string& people = std::get<8>(seen);
          size_t deaths = 0;
          for (size_t at = people.find(" died "); at != std::string::npos;
               at = people.find(" died ", at + 1))
            ++deaths;
          return deaths == 1;
        });
      }
      EXPECT_EQ(got.size(), expected.size());
      for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
        if (got[i] != expected[i]) {
          ADD_FAILURE() << "entry " << i << ": GEDCOM " << std::get<1>(got[i]) << " "
                        << std::get<2>(got[i]) << " | " << std::get<8>(got[i]) << "\nPAF "
                        << std::get<1>(expected[i]) << " " << std::get<2>(expected[i]) << " | "
                        << std::get<8>(expected[i]);
          break;
        }
      }
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace qm::testing

namespace qm::testing {
namespace {

TEST(GedcomSourceTest, ARecordGoesByTheNumberInItsXref) {
  const struct {
    const char* xref;
    int32_t number;
  } cases[] = {{"I42", 42},        {"I0042", 42},      {"@P7@", 7}, {"F12a", 12},
               {"JOHN_SMITH", 5},  {"I0", 5},          {"", 5},     {"I2147483647", 2147483647},
               {"I2147483648", 5}, {"X99999999999", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xref);
    EXPECT_EQ(RecordNumberOf(c.xref, 4), c.number);
  }
}

// A record is named by its xref, whatever digits it holds or none (@I0@, @I0000@ and @I1@ are
// three, @X7@ and @I7@ two); a spouse not recorded, a person without a name.
TEST(GedcomSourceTest, RecordsAreNamedByTheirXrefs) {
  const fs::path path =
      fs::temp_directory_path() / ("quillmark-gedcom-xrefs-" + std::to_string(::getpid()) + ".ged");
  std::ofstream(path) << "0 HEAD\n0 @I0@ INDI\n1 NAME Karl /Weber/\n1 BIRT\n2 DATE 1 MAR 1950\n"
                         "0 @I0000@ INDI\n1 BIRT\n2 DATE 2 MAR 1951\n"
                         "0 @I1@ INDI\n1 NAME Eva /Roth/\n1 BIRT\n2 DATE 3 MAR 1951\n"
                         "0 @X7@ INDI\n1 NAME Otto /Roth/\n1 BIRT\n2 DATE 4 MAR 1951\n"
                         "0 @I7@ INDI\n1 NAME Ida /Roth/\n1 BIRT\n2 DATE 5 MAR 1951\n"
                         "0 @PARENTS@ FAM\n1 HUSB @I0@\n1 WIFE @I0000@\n1 MARR\n2 DATE 3 MAR 1980\n"
                         "0 @F5@ FAM\n1 WIFE @I0000@\n1 MARR\n2 DATE 4 MAR 1990\n0 TRLR\n";
  gedcom::GedcomWarnings warnings("xrefs.ged");
  const auto gedcom = ReadGedcomDatabase(path.string(), warnings);
  fs::remove(path);
  const FamilyList births(kAllBirthdays, 2026,
                          MakeFamilySource(MakeGedcomFacts(gedcom), PolicyOf(kAllBirthdays, 2026)));
  std::vector<std::string> records;
  for (size_t i = 0; i < births.size(); ++i) records.push_back(RecordName(births.Entry(i)));
  EXPECT_EQ(records, (std::vector<std::string>{"I0", "I0000", "I1", "X7", "I7"}));
  EXPECT_EQ(PersonLabel(births.Entry(1).people[0]), "record I0000");
  EXPECT_EQ(DateInWords(Occasion::kBirthday, births.Entry(3)), "Born 4 March 1951; record X7");
  const FamilyList weddings(
      kAllMarriages, 2026,
      MakeFamilySource(MakeGedcomFacts(gedcom), PolicyOf(kAllMarriages, 2026)));
  ASSERT_EQ(weddings.size(), 2u);
  const FamilyEntry couple = weddings.Entry(0);
  EXPECT_EQ(RecordName(couple), "PARENTS");
  EXPECT_EQ(RecordName(couple.people[0]), "I0");
  EXPECT_EQ(RecordName(couple.people[1]), "I0000");
  EXPECT_EQ(EntryNames(weddings.Entry(1)), "Unknown and ");
  EXPECT_EQ(weddings.Entry(1).people[0].rin, 0);
}

// Every shape of a name as the lists show it: the NAME line's slashes give the surname with its
// articles, in capitals as a PAF name's, the pieces only where the line gives none or its
// slashes cannot be read.
TEST(GedcomSourceTest, ANameShowsAsItsNameLineSaysIt) {
  const struct {
    const char* lines;  // below "1 NAME"
    const char* shown;
  } cases[] = {
      {"Catherine /de MÉDICIS/\n2 GIVN Catherine\n2 SPFX de\n2 SURN MÉDICIS",
       "Catherine DE MÉDICIS"},
      {"Catherine /de Médicis/", "Catherine DE MÉDICIS"},
      {"Lewis Anderson /Garner von Zieliński/ Sr\n2 GIVN Lewis Anderson\n2 SURN Garner, "
       "Zieliński\n2 NSFX Sr\n2 NPFX Dr.",
       "Lewis Anderson GARNER VON ZIELIŃSKI Sr"},
      {"Jan /van der Berg/", "Jan VAN DER BERG"},
      {"Ferenc /Nagy/\n2 SURN Nagy", "Ferenc NAGY"},
      {"/Nagy/ Ferenc", "Ferenc NAGY"},
      {"/史/ 太君\n2 SURN 史\n2 NSFX 太君", "史 太君"},
      {"John /Smith/ Jr.\n2 NSFX Jr.", "John SMITH Jr."},
      {"Henry (4th/3rd Baron) /FitzHUGH/\n2 GIVN Henry\n2 SURN FitzHUGH\n2 NSFX 4th/3rd Baron",
       "Henry FITZHUGH 4th/3rd Baron"},
      {"Henry (4th/3rd Baron) /FitzHUGH/", "Henry (4th/3rd Baron) FITZHUGH"},
      {"Anna /We/ber/", "Anna /We BER"},
      {"Maria\n2 GIVN Maria\n2 SPFX de la\n2 SURN Cruz", "Maria DE LA CRUZ"},
      {"John Smith\n2 SURN Smith", "John SMITH"},
      {"John Smith Jr.\n2 SURN Smith\n2 NSFX Jr.", "John SMITH Jr."},
      {"John //\n2 NPFX Dr.\n2 GIVN John\n2 SURN Smith", "Dr. John SMITH"},
      {"John /Smith\n2 GIVN John", "John SMITH"},
      {"John /Smith\n2 SURN Smyth", "John SMYTH"},
      {"\n2 GIVN Anna  Maria\n2 SURN Weber", "Anna Maria WEBER"},
      {"  Anna   Maria  /Müller   Lüdenscheidt/  ", "Anna Maria MÜLLER LÜDENSCHEIDT"},
      {"Anna\tMaria /Weber/", "Anna Maria WEBER"},
      {"Zoë", "Zoë"},
  };
  std::string file = "0 HEAD\n1 CHAR UTF-8\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    file += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME " + cases[i].lines +
            "\n1 BIRT\n2 DATE " + std::to_string(i + 1) + " MAR 1950\n";
  }
  file += "0 TRLR\n";
  const fs::path path =
      fs::temp_directory_path() / ("quillmark-gedcom-names-" + std::to_string(::getpid()) + ".ged");
  WriteTestFile(path, file);
  gedcom::GedcomWarnings warnings("names.ged");
  const auto gedcom = ReadGedcomDatabase(path.string(), warnings);
  fs::remove(path);
  const FamilyList births(kAllBirthdays, 2026,
                          MakeFamilySource(MakeGedcomFacts(gedcom), PolicyOf(kAllBirthdays, 2026)));
  ASSERT_EQ(births.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].lines);
    EXPECT_EQ(births.Entry(i).people[0].name, cases[i].shown);
  }
}

// A tree of more people than one thread chooses from (they are looked at in stretches), with many
// of each day and year: every list in calendar order, those of one day and year in the file's
// order, whatever the order of the file.
TEST(GedcomSourceTest, ManyPeopleAreListedInCalendarOrderAndTheFilesOrder) {
  constexpr int kPeople = 30000;
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  struct Person {
    int day, month, year;
    bool dead;
  };
  std::vector<Person> people;
  std::string file = "0 HEAD\n";
  for (int i = 0; i < kPeople; ++i) {
    // Record numbers in no order of the file's, so that the order checked is the file's.
    const int number = (i * 7919) % kPeople + 1;
    const Person person{i % 9 == 0 ? 0 : 1 + i * 7 % 28, 1 + i * 5 % 12, 1900 + i * 13 % 100,
                        i % 3 == 0};
    people.push_back(person);
    file += "0 @I" + std::to_string(number) + "@ INDI\n1 NAME Anna /Weber/\n";
    if (person.day != 0) {
      file += "1 BIRT\n2 DATE " + std::to_string(person.day) + " " + months[person.month - 1] +
              " " + std::to_string(person.year) + "\n";
    }
    if (person.dead) file += "1 DEAT Y\n";
  }
  file += "0 TRLR\n";
  const fs::path path =
      fs::temp_directory_path() / ("quillmark-gedcom-many-" + std::to_string(::getpid()) + ".ged");
  WriteTestFile(path, file);
  gedcom::GedcomWarnings warnings("many.ged");
  const auto gedcom = ReadGedcomDatabase(path.string(), warnings);
  fs::remove(path);

  for (const ListKind kind : {kAllBirthdays, kLivingBirthdays}) {
    SCOPED_TRACE(kind);
    std::vector<std::pair<int, int>> expected;  // key, record number
    for (int i = 0; i < kPeople; ++i) {
      const Person& person = people[static_cast<size_t>(i)];
      if (person.day == 0) continue;
      if (kind == kLivingBirthdays && (person.dead || 2026 - person.year > kMaxLivingAge)) continue;
      expected.emplace_back(person.month * 1'000'000 + person.day * 10'000 + person.year,
                            (i * 7919) % kPeople + 1);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const FamilyList list(kind, 2026,
                          MakeFamilySource(MakeGedcomFacts(gedcom), PolicyOf(kind, 2026)));
    std::vector<std::pair<int, int>> listed;
    for (size_t index = 0; index < list.size(); ++index) {
      listed.emplace_back(list.Key(index), list.Entry(index).record);
    }
    EXPECT_EQ(listed, expected);
  }
}

}  // namespace
}  // namespace qm::testing
