// The tree's links copied into flat lists, two passes over the families.
#include "family/gedcom/tree_graph.h"

#include <algorithm>

namespace qm {

FamilyGraph FamilyGraphOf(const gedcom::GedcomTree& tree) {
  std::vector<Sex> sexes(tree.peopleCount());
  for (size_t i = 0; i < sexes.size(); ++i) {
    const gedcom::Sex sex = tree.personSex(i);
    sexes[i] = sex == gedcom::Sex::kMale     ? Sex::kMale
               : sex == gedcom::Sex::kFemale ? Sex::kFemale
                                             : Sex::kUnknown;
  }
  const size_t families = tree.familyCount();
  std::vector<int32_t> spouses(2 * families);
  std::vector<uint32_t> childStart(families + 1, 0);
  for (size_t i = 0; i < families; ++i) {
    const gedcom::FamilyLinks links = tree.familyLinks(i);
    spouses[2 * i] = links.husband;
    spouses[2 * i + 1] = links.wife;
    childStart[i + 1] = childStart[i] + static_cast<uint32_t>(links.children.size());
  }
  std::vector<int32_t> children(childStart.back());
  for (size_t i = 0; i < families; ++i) {
    const gedcom::FamilyLinks links = tree.familyLinks(i);
    std::copy(links.children.begin(), links.children.end(), children.begin() + childStart[i]);
  }
  return FamilyGraph(std::move(sexes), std::move(spouses), std::move(childStart),
                     std::move(children));
}

}  // namespace qm
