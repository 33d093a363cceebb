#include "family/kinship.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family/drawn_tree.h"

namespace qm {
namespace {

// "blood 2/1", "half blood 1/1", "spouse's relative 1/1 via F", "distant 4", ...
std::string Describe(const Relation& relation) {
  static const char* const kKinds[] = {
      "none", "self", "blood", "spouse", "relative's spouse", "spouse's relative", "distant"};
  std::string text = relation.half ? "half " : "";
  text += kKinds[static_cast<int>(relation.kind)];
  switch (relation.kind) {
    case RelationKind::kBlood:
    case RelationKind::kRelativesSpouse:
    case RelationKind::kSpousesRelative:
      text += " " + std::to_string(relation.up) + "/" + std::to_string(relation.down);
      break;
    case RelationKind::kDistant:
      text += " " + std::to_string(relation.steps);
      break;
    default:
      break;
  }
  if (relation.kind == RelationKind::kSpousesRelative) {
    text += std::string(" via ") + "UMF"[static_cast<int>(relation.via)];
  }
  return text;
}

// Anna's family: her parents Karl and Eva, her father's second wife Lena and their son Paul,
// her aunt Maria married to Fritz (Eva's brother: their Julia is Anna's double cousin), her
// husband Ben and his family, her brother Otto's wife and grandson; and a nephew who fathered
// a child with Maria, who is so both a cousin and a grandniece.
const std::vector<std::string> kAnnasFamily = {
    "Hans:M + Erna:F > Karl:M Maria:F",
    "Gerd:M + Rosa:F > Eva:F Fritz:M",
    "Karl + Eva > Anna:F Otto:M",
    "Karl + Lena:F > Paul:M",
    "Fritz + Maria > Julia:F",
    "Tom:M + Julia > Lisa:F",
    "Ben:M + Anna > Mia:F",
    "Gustav:M + Helga:F > Ben Sven:M",
    "Sven + Ute:F",
    "Otto + Sara:F > Leo:M",
    "Leo + Maria > Xaver",
    "Zoe:F + Bert:M",
};

TEST(KinshipTest, EachPersonIsTheShortestNamedRelationship) {
  const DrawnTree tree(kAnnasFamily);
  const Kinship kinship(tree.graph(), tree["Anna"]);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Anna", "self"},
      {"Karl", "blood 1/0"},
      {"Hans", "blood 2/0"},
      {"Otto", "blood 1/1"},
      {"Paul", "half blood 1/1"},
      {"Maria", "blood 2/1"},  // also a nephew's spouse, farther
      {"Julia", "blood 2/2"},  // a double cousin: one relationship
      {"Lisa", "blood 2/3"},
      {"Mia", "blood 0/1"},
      {"Leo", "blood 1/2"},
      {"Xaver", "blood 1/3"},  // a cousin too, 2/2: the fewer steps up
      {"Ben", "spouse"},
      {"Lena", "relative's spouse 1/0"},
      {"Fritz", "blood 2/1"},  // married to an aunt, but an uncle by blood
      {"Tom", "relative's spouse 2/2"},
      {"Sara", "relative's spouse 1/1"},
      {"Gustav", "spouse's relative 1/0 via M"},
      {"Sven", "spouse's relative 1/1 via M"},
      {"Ute", "distant 4"},
      {"Zoe", "none"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Describe(kinship.RelationOf(tree[name])), expected);
  }
  EXPECT_EQ(kinship.BloodDegree(tree["Lisa"]), 5);
  EXPECT_EQ(kinship.BloodDegree(tree["Tom"]), -1);
  EXPECT_EQ(kinship.RelativesSpouseDegree(tree["Tom"]), 4);
  EXPECT_EQ(kinship.RelativesSpouseDegree(tree["Ben"]), 0);
}

TEST(KinshipTest, LoopsAndSelfLinksInBadDataEndTheWalk) {
  // One's own parent, one's own spouse, a child twice: the walk ends and names what it can.
  const DrawnTree tree({"A:M + B:F > A C:F C", "C + C", "C + ? > D"});
  const Kinship kinship(tree.graph(), tree["C"]);
  EXPECT_EQ(Describe(kinship.RelationOf(tree["D"])), "blood 0/1");
  EXPECT_EQ(Describe(kinship.RelationOf(tree["B"])), "blood 1/0");
  EXPECT_EQ(Describe(kinship.RelationOf(tree["C"])), "self");
}

}  // namespace
}  // namespace qm
