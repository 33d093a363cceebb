#include "family/name_folding.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(NameFoldingTest, CaseAccentsAndBlanksAreIgnored) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"anna muller", "Anna MÜLLER"},
      {"  Anna   Müller ", "Anna MÜLLER"},
      {"STRASSE", "Straße"},
      {"lukasiewicz", "ŁUKASIEWICZ"},  // no decomposition, but a stroke all the same
      {"Oster", "ØSTER"},
      {"élodie", "Elodie"},
      {"егоров", "ЕГОРОВ"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.typed);
    EXPECT_EQ(FoldedName(test.typed), FoldedName(test.shown));
  }
  EXPECT_NE(FoldedName("Anna Muller"), FoldedName("Anna Miller"));
  EXPECT_EQ(FoldedName(" Anna  MÜLLER "), "anna muller");
}

}  // namespace
}  // namespace qm
