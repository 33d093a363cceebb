// The commands' words in German through the build tree's catalog, and English without one:
// each form of summary and description, the plural of one year, a spouse not recorded, the
// messages of bad options.
#include "host/common/words.h"

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/export_fixture.h"

namespace qm::testing {
namespace {

class GermanWordsTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    saved_ = std::setlocale(LC_MESSAGES, nullptr);
    ASSERT_TRUE(UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "de_DE.UTF-8"))
        << "scripts/install-deps.sh makes it";
  }
  void TearDown() override {
    UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, saved_.c_str());
    ExportTest::TearDown();
  }

  std::string Upcoming(const char* from, const char* days, const char* list) {
    return RunCommandInThisProcess(
               {"upcoming", "--from", from, "--days", days, "--list", list, database_.string()})
        .out;
  }

  std::string saved_;
};

TEST_F(GermanWordsTest, EachFormOfTheSummaries) {
  const struct {
    const char* from;
    const char* days;
    const char* list;
    const char* expected;
  } cases[] = {
      {"2026-12-25", "1", "birthdays", "Fr 25 Dez 2026  Anna MÜLLER wird 76\n"},
      {"2027-01-02", "1", "anniversaries",
       "Sa  2 Jan 2027  Karl und Anna MÜLLER: 50. Hochzeitstag\n"},
      {"2027-01-02", "1", "deaths", "Sa  2 Jan 2027  Emma WEBER, gestorben 2010, vor 17 Jahren\n"},
      {"2011-01-02", "1", "deaths", "So  2 Jan 2011  Emma WEBER, gestorben 2010, vor 1 Jahr\n"},
      {"2027-02-10", "1", "birthdays",
       "Mi 10 Feb 2027  * Johann Georg WEBER, geboren um 1851/1852\n"},
      {"2027-02-28", "1", "anniversaries",
       "So 28 Feb 2027  Unbekannt und Elisabeth SCHÄFER, "
       "verheiratet 1976, bis 1983 (29. Feb)\n"},
      {"2027-07-04", "1", "birthdays", "So  4 Jul 2027  * Elisabeth SCHÄFER\n"},
      {"2027-12-25", "1", "living-birthdays", "Sa 25 Dez 2027  Anna MÜLLER wird 77\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Upcoming(c.from, c.days, c.list), c.expected);
  }
}

TEST_F(GermanWordsTest, TheCalendarsNameAndDescriptions) {
  const std::string calendar = Export({"--list", "birthdays", "--list", "anniversaries"}).out;
  for (const char* line :
       {"X-WR-CALNAME:Alle Geburtstage\\, Alle Hochzeitstage (family)",
        "DESCRIPTION:Geboren 4. Juli\\, Jahr unbekannt\\, gestorben 1983\\; Datensatz 4",
        "DESCRIPTION:Geboren um 10. Februar 1851/1852\\, gestorben 1925\\; Datensatz 1",
        "DESCRIPTION:Geboren 25. Dezember 1950\\; Datensatz 2", "CATEGORIES:Hochzeitstag"}) {
    EXPECT_NE(calendar.find(line), std::string::npos) << line;
  }
  const std::string reminded = Export({"--remind", "3d", "--remind", "1d"}).out;
  for (const char* line : {"DESCRIPTION:Geburtstag: Anna MÜLLER\\, in 3 Tagen",
                           "DESCRIPTION:Geburtstag: Anna MÜLLER\\, morgen"}) {
    EXPECT_NE(reminded.find(line), std::string::npos) << line;
  }
  // The UIDs are those of the English calendar, a partner not recorded ("Unbekannt") too.
  auto uids = [](const std::string& text) {
    std::string found;
    for (size_t at = 0; (at = text.find("\r\nUID:", at)) != std::string::npos; ++at) {
      found += text.substr(at, text.find('\r', at + 2) - at);
    }
    return found;
  };
  const std::string german = Export({"--list", "anniversaries"}).out;
  ASSERT_NE(german.find("Unbekannt"), std::string::npos);
  UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "C");
  EXPECT_EQ(uids(german), uids(Export({"--list", "anniversaries"}).out));
}

// A bad value is said in German too; the program's own messages stay as they are.
TEST_F(GermanWordsTest, MessagesOfBadOptions) {
  const CommandResult bad =
      RunCommandInThisProcess({"upcoming", "--days", "0", database_.string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "quillmark: --days: »0« ist keine Zahl von 1 bis 3660\n"
            "»quillmark upcoming --help« gibt weitere Informationen.\n");
  const CommandResult missing = RunCommandInThisProcess({"upcoming", "/no/such/directory"});
  EXPECT_EQ(missing.err, "quillmark: /no/such/directory: Path not found\n");
}

// The writers make their texts on several threads: each asks the catalog at once, and a thread
// that asked before the language was taken anew is answered in the new one.
TEST_F(GermanWordsTest, ThreadsAreAnsweredTogetherAndInTheLanguageTaken) {
  // Texts the catalog does not hold, each its own address: asked for the first time, each is
  // remembered anew.
  static std::vector<std::string> texts;
  texts.clear();
  for (int i = 0; i < 4000; ++i) texts.push_back("text " + std::to_string(i));
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (size_t first = 0; first < 8; ++first) {
    threads.emplace_back([&, first] {
      for (size_t i = 0; i < texts.size(); ++i) {
        const char* text = texts[(first * 997 + i) % texts.size()].c_str();
        if (Tr(text) != text) ++wrong;
        if (std::string_view(Tr("Birthday")) != "Geburtstag") ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);

  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false;
  bool english = false;
  std::string before;
  std::string after;
  std::thread asking([&] {
    std::unique_lock lock(mutex);
    before = Tr("Birthday");
    asked = true;
    changed.notify_all();
    changed.wait(lock, [&] { return english; });
    after = Tr("Birthday");
  });
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return asked; });
    UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "C");
    english = true;
  }
  changed.notify_all();
  asking.join();
  EXPECT_EQ(before, "Geburtstag");
  EXPECT_EQ(after, "Birthday");
}

TEST(WordsTest, WithoutACatalogTheTextsAreEnglish) {
  const std::string saved = std::setlocale(LC_MESSAGES, nullptr);
  ASSERT_TRUE(UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "de_DE.UTF-8"));
  EXPECT_STREQ(Tr("Unknown"), "Unbekannt");
  ASSERT_TRUE(UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "C"));
  EXPECT_STREQ(Tr("Unknown"), "Unknown");  // not the German one remembered
  EXPECT_EQ(Format(TrPlural("%d year", "%d years", 1), 1), "1 year");
  // A translation may reorder the arguments (the compiler's format check knows no positions).
  const char* reordered = "%2$s %1$s";
  EXPECT_EQ(Format(reordered, "a", "b"), "b a");
  const std::string longer(300, 'x');
  EXPECT_EQ(Format("%s!", longer.c_str()), longer + "!");
  UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, saved.c_str());
}

// Format fills in plain %s and %d itself: the same text as printf's, and printf's for anything
// else (widths, positions, %c).
TEST(WordsTest, FormatWritesWhatPrintfWrites) {
  // Each format takes a number, a string and a string.
  const char* formats[] = {"%d %s %s",      "%d%% %s, %s",    "%d",
                           "100%%: %d%s%s", "(%d %s)%s",      "%5d|%s|%s",
                           "%d %-6s|%s",    "%3$s %1$d %2$s", "%d %s %s %%"};
  const int numbers[] = {0, 7, -2147483647 - 1, 2147483647};
  for (const char* format : formats) {
    for (const int number : numbers) {
      SCOPED_TRACE(std::string(format) + " with " + std::to_string(number));
      char expected[256];
      std::snprintf(expected, sizeof expected, format, number, "Müller", "");
      EXPECT_EQ(Format(format, number, "Müller", ""), expected);
    }
  }
  EXPECT_EQ(Format("plain"), "plain");
  EXPECT_EQ(Format("%s and %s", "Karl", "Anna"), "Karl and Anna");
  EXPECT_EQ(Format("%c%s", 'x', "y"), "xy");
}

}  // namespace
}  // namespace qm::testing
