// The words in tables, a row by the generations and a column by sex, marked for the catalog;
// the deeper generations by a number ("3x great-grandmother"), the rest composed by formats
// that the catalog translates whole ("wife's %s": "%s der Ehefrau").
#include "family/relation_words.h"

#include <iterator>

#include "family/calendar_dates.h"
#include "host/common/words.h"

namespace qm {

namespace {

// A word for a man, a woman and a person of no recorded sex.
struct Forms {
  const char* male;
  const char* female;
  const char* neutral;
};

const char* Pick(const Forms& forms, Sex sex) {
  return Tr(sex == Sex::kMale ? forms.male : sex == Sex::kFemale ? forms.female : forms.neutral);
}

// The rows of a line of generations: the first few written out, the deeper ones the last row
// with the number of "greats" (so many "Ur"s in German) filled in.
template <size_t N>
std::string Generation(const Forms (&rows)[N], size_t row, int greats, Sex sex) {
  if (row < N - 1) return Pick(rows[row], sex);
  return Format(Pick(rows[N - 1], sex), greats);
}

constexpr Forms kAncestors[] = {
    {N_("father"), N_("mother"), N_("parent")},
    {N_("grandfather"), N_("grandmother"), N_("grandparent")},
    {N_("great-grandfather"), N_("great-grandmother"), N_("great-grandparent")},
    {N_("great-great-grandfather"), N_("great-great-grandmother"), N_("great-great-grandparent")},
    {N_("%dx great-grandfather"), N_("%dx great-grandmother"), N_("%dx great-grandparent")},
};
constexpr Forms kDescendants[] = {
    {N_("son"), N_("daughter"), N_("child")},
    {N_("grandson"), N_("granddaughter"), N_("grandchild")},
    {N_("great-grandson"), N_("great-granddaughter"), N_("great-grandchild")},
    {N_("great-great-grandson"), N_("great-great-granddaughter"), N_("great-great-grandchild")},
    {N_("%dx great-grandson"), N_("%dx great-granddaughter"), N_("%dx great-grandchild")},
};
constexpr Forms kSiblings = {N_("brother"), N_("sister"), N_("sibling")};
constexpr Forms kHalfSiblings = {N_("half-brother"), N_("half-sister"), N_("half-sibling")};
constexpr Forms kUncles[] = {
    {N_("uncle"), N_("aunt"), N_("uncle or aunt")},
    {N_("great-uncle"), N_("great-aunt"), N_("great-uncle or great-aunt")},
    {N_("great-great-uncle"), N_("great-great-aunt"), N_("great-great-uncle or great-great-aunt")},
    {N_("%dx great-uncle"), N_("%dx great-aunt"), N_("%dx great-uncle or great-aunt")},
};
constexpr Forms kNephews[] = {
    {N_("nephew"), N_("niece"), N_("nephew or niece")},
    {N_("great-nephew"), N_("great-niece"), N_("great-nephew or great-niece")},
    {N_("great-great-nephew"), N_("great-great-niece"),
     N_("great-great-nephew or great-great-niece")},
    {N_("%dx great-nephew"), N_("%dx great-niece"), N_("%dx great-nephew or great-niece")},
};
constexpr Forms kSpouses = {N_("husband"), N_("wife"), N_("spouse")};
constexpr Forms kStepParents = {N_("stepfather"), N_("stepmother"), N_("step-parent")};
constexpr Forms kChildrenInLaw = {N_("son-in-law"), N_("daughter-in-law"), N_("child-in-law")};
constexpr Forms kSiblingsInLaw = {N_("brother-in-law"), N_("sister-in-law"), N_("sibling-in-law")};
constexpr Forms kParentsInLaw = {N_("father-in-law"), N_("mother-in-law"), N_("parent-in-law")};
constexpr Forms kStepChildren = {N_("stepson"), N_("stepdaughter"), N_("stepchild")};
// What a spouse's relative is called through the spouse: "wife's brother".
constexpr Forms kThroughSpouse = {N_("husband's %s"), N_("wife's %s"), N_("spouse's %s")};

constexpr const char* kOrdinals[] = {"",
                                     N_("first"),
                                     N_("second"),
                                     N_("third"),
                                     N_("fourth"),
                                     N_("fifth"),
                                     N_("sixth"),
                                     N_("seventh"),
                                     N_("eighth"),
                                     N_("ninth"),
                                     N_("tenth"),
                                     N_("eleventh"),
                                     N_("twelfth"),
                                     N_("thirteenth"),
                                     N_("fourteenth"),
                                     N_("fifteenth"),
                                     N_("sixteenth"),
                                     N_("seventeenth"),
                                     N_("eighteenth"),
                                     N_("nineteenth"),
                                     N_("twentieth")};

// "second", "twelfth", "21st": the words as far as they go, then the number.
std::string CousinDegree(int number) {
  if (number < static_cast<int>(std::size(kOrdinals))) return Tr(kOrdinals[number]);
  return Ordinal(number);
}

// "first cousin", "Cousine", "Cousin oder Cousine 3. Grades": the German words differ by sex
// where the English do not.
std::string Cousin(int degree, Sex sex) {
  if (degree == 1) {
    return sex == Sex::kMale     ? TrContext("male", "first cousin")
           : sex == Sex::kFemale ? TrContext("female", "first cousin")
                                 : TrContext("unknown sex", "first cousin");
  }
  const char* format = sex == Sex::kMale     ? TrContext("male", "%s cousin")
                       : sex == Sex::kFemale ? TrContext("female", "%s cousin")
                                             : TrContext("unknown sex", "%s cousin");
  return Format(format, CousinDegree(degree).c_str());
}

std::string Removed(std::string cousin, int removed) {
  if (removed == 0) return cousin;
  if (removed == 1) return Format(Tr("%s once removed"), cousin.c_str());
  if (removed == 2) return Format(Tr("%s twice removed"), cousin.c_str());
  return Format(Tr("%s %d times removed"), cousin.c_str(), removed);
}

// A blood relative up generations to the common ancestor and down from there.
std::string BloodWords(int up, int down, bool half, Sex sex) {
  if (down == 0) return Generation(kAncestors, static_cast<size_t>(up - 1), up - 2, sex);
  if (up == 0) return Generation(kDescendants, static_cast<size_t>(down - 1), down - 2, sex);
  if (up == 1 && down == 1) return Pick(half ? kHalfSiblings : kSiblings, sex);
  if (down == 1) return Generation(kUncles, static_cast<size_t>(up - 2), up - 2, sex);
  if (up == 1) return Generation(kNephews, static_cast<size_t>(down - 2), down - 2, sex);
  const int nearer = std::min(up, down);
  return Removed(Cousin(nearer - 1, sex), std::max(up, down) - nearer);
}

// The spouse of a blood relative up and down from the home person.
std::string RelativesSpouseWords(int up, int down, Sex sex) {
  if (up == 1 && down == 0) return Pick(kStepParents, sex);
  if (up == 0 && down == 1) return Pick(kChildrenInLaw, sex);
  if (up == 1 && down == 1) return Pick(kSiblingsInLaw, sex);
  const std::string word = BloodWords(up, down, false, sex);
  if (down == 0) return Format(Tr("step-%s"), word.c_str());
  if (up == 0) return Format(Tr("%s-in-law"), word.c_str());
  return Format(Tr("%s by marriage"), word.c_str());
}

std::string SpousesRelativeWords(const Relation& relation, Sex sex) {
  if (relation.up == 1 && relation.down == 0) return Pick(kParentsInLaw, sex);
  if (relation.up == 0 && relation.down == 1) return Pick(kStepChildren, sex);
  const std::string word = BloodWords(relation.up, relation.down, relation.half, sex);
  return Format(Pick(kThroughSpouse, relation.via), word.c_str());
}

// "your grandparents": both spouses direct ancestors of the same generation.
std::string Ancestors(int up) {
  switch (up) {
    case 1:
      return Tr("your parents");
    case 2:
      return Tr("your grandparents");
    case 3:
      return Tr("your great-grandparents");
    case 4:
      return Tr("your great-great-grandparents");
    default:
      return Format(Tr("your %dx great-grandparents"), up - 2);
  }
}

// Of two relations, which is the nearer: the fewer steps, a named one before a distant one.
bool Nearer(const Relation& first, const Relation& second) {
  auto rank = [](const Relation& relation) {
    return relation.kind == RelationKind::kNone      ? 2
           : relation.kind == RelationKind::kDistant ? 1
                                                     : 0;
  };
  if (rank(first) != rank(second)) return rank(first) < rank(second);
  return first.steps <= second.steps;
}

}  // namespace

std::string RelationWords(const Relation& relation, Sex sex) {
  switch (relation.kind) {
    case RelationKind::kNone:
      return "";
    case RelationKind::kSelf:
      return Tr("you");
    case RelationKind::kBlood:
      return BloodWords(relation.up, relation.down, relation.half, sex);
    case RelationKind::kSpouse:
      return Pick(kSpouses, sex);
    case RelationKind::kRelativesSpouse:
      return RelativesSpouseWords(relation.up, relation.down, sex);
    case RelationKind::kSpousesRelative:
      return SpousesRelativeWords(relation, sex);
    case RelationKind::kDistant:
      return Format(TrPlural("relative, %d step", "relative, %d steps", relation.steps),
                    static_cast<int>(relation.steps));
  }
  return "";
}

CoupleNaming NameCouple(const Relation& first, Sex firstSex, const Relation& second,
                        Sex secondSex) {
  if (!CoupleOwnWords(first, firstSex, second, secondSex).empty()) return CoupleNaming::kOwnWords;
  return Nearer(first, second) ? CoupleNaming::kFirst : CoupleNaming::kSecond;
}

std::string CoupleOwnWords(const Relation& first, Sex firstSex, const Relation& second,
                           Sex secondSex) {
  auto ancestor = [](const Relation& relation) {
    return relation.kind == RelationKind::kBlood && relation.down == 0;
  };
  if (ancestor(first) && ancestor(second) && first.up == second.up) return Ancestors(first.up);
  for (const auto& [self, other] : {std::pair{&first, secondSex}, std::pair{&second, firstSex}}) {
    if (self->kind != RelationKind::kSelf) continue;
    return Tr(other == Sex::kMale     ? N_("you and your husband")
              : other == Sex::kFemale ? N_("you and your wife")
                                      : N_("you and your spouse"));
  }
  return "";
}

std::string CoupleRelationWords(const Relation& first, Sex firstSex, const Relation& second,
                                Sex secondSex) {
  switch (NameCouple(first, firstSex, second, secondSex)) {
    case CoupleNaming::kOwnWords:
      return CoupleOwnWords(first, firstSex, second, secondSex);
    case CoupleNaming::kFirst:
      return RelationWords(first, firstSex);
    case CoupleNaming::kSecond:
      return RelationWords(second, secondSex);
  }
  return "";
}

}  // namespace qm
