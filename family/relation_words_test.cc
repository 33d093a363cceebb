// The words of every kind of relationship, in English (no catalog) and German, each person of
// one drawn tree named as Anna would name them.
#include "family/relation_words.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "family/drawn_tree.h"
#include "host/common/words.h"

namespace qm {
namespace {

const std::vector<std::string> kAnnasTree = {
    "? + H5:F > H4:F",
    "? + H4 > H3:M",
    "H3 + ? > Hans:M Udo:M",
    "Udo + ? > Vera:F",
    "Vera + ? > Wim",
    "Wim + ? > Xia:F",
    "Hans + Erna:F > Karl:M Maria:F",
    "Hans + Greta:F",
    "Karl + Eva:F > Anna:F Otto:M Kim",
    "Karl + Lena:F > Paul:M",
    "Fritz:M + Maria > Julia:F",
    "Tom:M + Julia > Lisa:F",
    "? + Lisa > L1:F",
    "L1 + ? > L2",
    "L2 + ? > L3:M",
    "Otto + Sara:F > Leo:M",
    "Leo + ? > Lars:M",
    "Ben:M + Anna > Mia:F",
    "Jan:M + Mia > Ole:M",
    "Ole + Pia:F > Q1:F",
    "? + Q1 > Q2",
    "Q2 + ? > Q3:M",
    "Gustav:M + Helga:F > Ben Sven:M Rike:F",
    "Ben + Nora:F > Finn:M",
    "Kai:M + Rike > Emil:M",
    "Bert:M + Zoe:F",
};

struct Words {
  const char* name;
  const char* english;
  const char* german;
};

const Words kWords[] = {
    {"Anna", "you", "Sie selbst"},
    {"Karl", "father", "Vater"},
    {"Hans", "grandfather", "Großvater"},
    {"H3", "great-grandfather", "Urgroßvater"},
    {"H4", "great-great-grandmother", "Ururgroßmutter"},
    {"H5", "3x great-grandmother", "3-fach Urgroßmutter"},
    {"Mia", "daughter", "Tochter"},
    {"Ole", "grandson", "Enkel"},
    {"Q1", "great-granddaughter", "Urenkelin"},
    {"Q2", "great-great-grandchild", "Ururenkelkind"},
    {"Q3", "3x great-grandson", "3-fach Urenkel"},
    {"Otto", "brother", "Bruder"},
    {"Kim", "sibling", "Geschwister"},
    {"Paul", "half-brother", "Halbbruder"},
    {"Maria", "aunt", "Tante"},
    {"Udo", "great-uncle", "Großonkel"},
    {"Leo", "nephew", "Neffe"},
    {"Lars", "great-nephew", "Großneffe"},
    {"Julia", "first cousin", "Cousine"},
    {"Lisa", "first cousin once removed", "Cousine, eine Generation versetzt"},
    {"L1", "first cousin twice removed", "Cousine, zwei Generationen versetzt"},
    {"L3", "first cousin 4 times removed", "Cousin, 4 Generationen versetzt"},
    {"Vera", "first cousin once removed", "Cousine, eine Generation versetzt"},
    {"Wim", "second cousin", "Cousin oder Cousine 2. Grades"},
    {"Xia", "second cousin once removed", "Cousine 2. Grades, eine Generation versetzt"},
    {"Ben", "husband", "Ehemann"},
    {"Greta", "step-grandmother", "Stief-Großmutter"},
    {"Lena", "stepmother", "Stiefmutter"},
    {"Fritz", "uncle by marriage", "Onkel (angeheiratet)"},
    {"Tom", "first cousin by marriage", "Cousin (angeheiratet)"},
    {"Sara", "sister-in-law", "Schwägerin"},
    {"Jan", "son-in-law", "Schwiegersohn"},
    {"Pia", "granddaughter-in-law", "Enkelin (angeheiratet)"},
    {"Gustav", "father-in-law", "Schwiegervater"},
    {"Finn", "stepson", "Stiefsohn"},
    {"Sven", "husband's brother", "Bruder des Ehemanns"},
    {"Emil", "husband's nephew", "Neffe des Ehemanns"},
    {"Nora", "relative, 2 steps", "verwandt über 2 Schritte"},
    {"Kai", "relative, 4 steps", "verwandt über 4 Schritte"},
    {"Zoe", "", ""},
};

struct CoupleWords {
  const char* first;
  const char* second;
  const char* english;
  const char* german;
};

const CoupleWords kCouples[] = {
    {"Karl", "Eva", "your parents", "Ihre Eltern"},
    {"Hans", "Erna", "your grandparents", "Ihre Großeltern"},
    {"Ben", "Anna", "you and your husband", "Sie und Ihr Ehemann"},
    {"Otto", "Sara", "brother", "Bruder"},  // the nearer of the two
    {"Tom", "Julia", "first cousin", "Cousine"},
    {"Hans", "Greta", "grandfather", "Großvater"},
    {"Bert", "Zoe", "", ""},
};

class RelationWordsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_MESSAGES, nullptr);
    if (GetParam()) {
      ASSERT_TRUE(UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "de_DE.UTF-8"));
    } else {
      UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, "C");
    }
  }
  void TearDown() override { UseMessageCatalogs(QUILLMARK_BUILD_LOCALE_DIRECTORY, saved_.c_str()); }
  const char* Expected(const char* english, const char* german) const {
    return GetParam() ? german : english;
  }
  std::string saved_;
};

TEST_P(RelationWordsTest, EachPersonInTheirWords) {
  const DrawnTree tree(kAnnasTree);
  const Kinship kinship(tree.graph(), tree["Anna"]);
  for (const Words& words : kWords) {
    SCOPED_TRACE(words.name);
    const size_t person = tree[words.name];
    EXPECT_EQ(RelationWords(kinship.RelationOf(person), tree.graph().sex(person)),
              Expected(words.english, words.german));
  }
}

TEST_P(RelationWordsTest, ACoupleInOneWord) {
  const DrawnTree tree(kAnnasTree);
  const Kinship kinship(tree.graph(), tree["Anna"]);
  for (const CoupleWords& couple : kCouples) {
    SCOPED_TRACE(couple.first);
    const size_t first = tree[couple.first], second = tree[couple.second];
    EXPECT_EQ(CoupleRelationWords(kinship.RelationOf(first), tree.graph().sex(first),
                                  kinship.RelationOf(second), tree.graph().sex(second)),
              Expected(couple.english, couple.german));
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, RelationWordsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "German" : "English"; });

}  // namespace
}  // namespace qm
