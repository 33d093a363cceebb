// The family links of a tree as a walk over them needs them: for each person the families they
// are a child of and those they are a spouse in, for each family its spouses and children, all
// as indexes (a person's, a family's index in the tree). Built once from a reader's tree
// (family/gedcom/tree_graph.h), or from drawn families for a test; it holds no names or dates.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "family/sex.h"

namespace qm {

class FamilyGraph {
 public:
  struct Family {
    int32_t husband = -1;  // -1 for none
    int32_t wife = -1;
    std::vector<int32_t> children;
  };

  FamilyGraph(std::vector<Sex> sexes, const std::vector<Family>& families);
  // The same from flat lists: each family's husband and wife (two entries a family, -1 for
  // none), and its children from childStart[family] to childStart[family + 1] in children.
  FamilyGraph(std::vector<Sex> sexes, std::vector<int32_t> spouses,
              std::vector<uint32_t> childStart, std::vector<int32_t> children);

  size_t peopleCount() const { return sexes_.size(); }
  Sex sex(size_t person) const { return sexes_[person]; }
  std::span<const uint32_t> familiesAsChild(size_t person) const {
    return Span(asChild_, asChildStart_, person);
  }
  std::span<const uint32_t> familiesAsSpouse(size_t person) const {
    return Span(asSpouse_, asSpouseStart_, person);
  }
  int32_t husband(size_t family) const { return spouses_[2 * family]; }
  int32_t wife(size_t family) const { return spouses_[2 * family + 1]; }
  // The family's other spouse than person, -1 for none.
  int32_t OtherSpouse(size_t family, size_t person) const {
    const int32_t first = husband(family);
    return first == static_cast<int32_t>(person) ? wife(family) : first;
  }
  std::span<const int32_t> children(size_t family) const {
    return {children_.data() + childStart_[family], childStart_[family + 1] - childStart_[family]};
  }

 private:
  static std::span<const uint32_t> Span(const std::vector<uint32_t>& list,
                                        const std::vector<uint32_t>& start, size_t person) {
    return {list.data() + start[person], start[person + 1] - start[person]};
  }
  // Fills the by-person lists from spouses_, childStart_ and children_.
  void IndexPeople();

  std::vector<Sex> sexes_;
  std::vector<int32_t> spouses_;  // husband and wife of each family, -1 for none
  std::vector<uint32_t> childStart_;
  std::vector<int32_t> children_;
  std::vector<uint32_t> asChildStart_, asChild_;
  std::vector<uint32_t> asSpouseStart_, asSpouse_;
};

}  // namespace qm
