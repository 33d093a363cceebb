// A relationship (kinship.h) in words, in the language of LC_MESSAGES, the person's recorded sex
// choosing the word where the language has one for each ("grandmother", "Großmutter") and a
// neutral one where no sex is recorded ("grandparent", "Großelternteil"):
//
//   self                 you
//   direct lines         father, grandmother, great-grandparent, great-great-grandson,
//                        3x great-grandmother (a great-great-great-grandmother), ...
//   siblings             brother, half-sister
//   aunts and uncles     aunt, great-uncle, great-great-aunt, 3x great-uncle, ...
//   nieces and nephews   nephew, great-niece, great-great-nephew, 3x great-niece, ...
//   cousins              first cousin, second cousin once removed, third cousin 4 times removed
//   a spouse             husband, wife, spouse
//   a relative's spouse  stepmother, son-in-law, sister-in-law, step-grandfather,
//                        granddaughter-in-law, uncle by marriage, first cousin by marriage
//   a spouse's relative  father-in-law, stepdaughter, wife's brother, husband's first cousin
//   anyone else reached  relative, 5 steps
// and "" for a person no link reaches.
#pragma once

#include <string>

#include "family/kinship.h"

namespace qm {

std::string RelationWords(const Relation& relation, Sex sex);

// A couple's words: "your parents", "your grandparents" (two direct ancestors of one
// generation), "you and your wife" (the home person and a spouse), else the words of the nearer
// of the two (the first where equally near), "" where neither is related.
std::string CoupleRelationWords(const Relation& first, Sex firstSex, const Relation& second,
                                Sex secondSex);

// How CoupleRelationWords names a couple, for a caller that has each person's words at hand:
// in words of their own (CoupleOwnWords), or as the first or the second spouse.
enum class CoupleNaming { kOwnWords, kFirst, kSecond };
CoupleNaming NameCouple(const Relation& first, Sex firstSex, const Relation& second, Sex secondSex);
// The couple's own words, where NameCouple says kOwnWords.
std::string CoupleOwnWords(const Relation& first, Sex firstSex, const Relation& second,
                           Sex secondSex);

}  // namespace qm
