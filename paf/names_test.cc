#include "paf/names.h"

#include <gtest/gtest.h>

#include "tests/support/database_fixture.h"

namespace qm::testing {
namespace {

using NamesTest = DatabaseTest;

TEST_F(NamesTest, GivenNamesThenSurnameInCapitals) {
  // NAME2.DAT: pointer p holds texts[p].
  const std::vector<std::string> texts = {
      "Zero", "abc", "Mary", "Ann", "", "Lee  ", "Jo ", "   ", "m\x81ller-o'Neil",
  };
  std::string file;
  for (const std::string& text : texts) {
    std::string record = Bytes({0, 0}) + text;
    record.resize(21, '\0');
    file += record;
  }
  Put("NAME2.DAT", file);

  struct Case {
    std::array<uint16_t, 4> pointers;  // surname, given 1-3
    const char* expected;
  } cases[] = {
      {{1, 2, 3, 4}, "Mary Ann ABC"},
      {{4, 2, 4, 4}, "Mary"},
      {{1, 4, 4, 4}, "ABC"},
      {{4, 4, 4, 4}, ""},
      {{5, 4, 4, 4}, "LEE"},           // trailing blanks of the whole go
      {{1, 2, 6, 4}, "Mary Jo  ABC"},  // a given name's own blank stays
      {{1, 4, 3, 4}, "Ann ABC"},
      {{1, 2, 3, 2}, "Mary Ann Mary ABC"},      // a name part may come twice
      {{1, 7, 4, 4}, "    ABC"},                // blanks only is not empty
      {{8, 2, 4, 4}, "Mary M\x81LLER-O'NEIL"},  // only a-z change
      {{0, 4, 4, 4}, "ZERO"},                   // pointer 0 reads record 1
      {{100, 2, 4, 4}, "Mary"},                 // past the end: empty
      {{1, 0xFFFF, 4, 4}, "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    IndividualRecord individual;
    individual.namePointers = c.pointers;
    EXPECT_EQ(ComposeName(machine().files, kDatabasePath, individual), c.expected);
  }
}

}  // namespace
}  // namespace qm::testing
