// The by-person lists are made by counting, as a compressed table: two passes over the
// families, no list per person.
#include "family/family_graph.h"

#include <numeric>

namespace qm {

FamilyGraph::FamilyGraph(std::vector<Sex> sexes, std::vector<int32_t> spouses,
                         std::vector<uint32_t> childStart, std::vector<int32_t> children)
    : sexes_(std::move(sexes)),
      spouses_(std::move(spouses)),
      childStart_(std::move(childStart)),
      children_(std::move(children)) {
  IndexPeople();
}

FamilyGraph::FamilyGraph(std::vector<Sex> sexes, const std::vector<Family>& families)
    : sexes_(std::move(sexes)) {
  childStart_.assign(families.size() + 1, 0);
  for (size_t i = 0; i < families.size(); ++i) {
    spouses_.push_back(families[i].husband);
    spouses_.push_back(families[i].wife);
    children_.insert(children_.end(), families[i].children.begin(), families[i].children.end());
    childStart_[i + 1] = static_cast<uint32_t>(children_.size());
  }
  IndexPeople();
}

void FamilyGraph::IndexPeople() {
  const size_t people = sexes_.size();
  const size_t families = childStart_.size() - 1;
  asChildStart_.assign(people + 1, 0);
  asSpouseStart_.assign(people + 1, 0);
  auto spousesOf = [&](size_t family, auto&& each) {
    const int32_t husband = spouses_[2 * family], wife = spouses_[2 * family + 1];
    if (husband >= 0) each(static_cast<size_t>(husband));
    if (wife >= 0 && wife != husband) each(static_cast<size_t>(wife));
  };
  for (size_t family = 0; family < families; ++family) {
    spousesOf(family, [&](size_t person) { ++asSpouseStart_[person + 1]; });
    for (const int32_t child : children(family)) ++asChildStart_[static_cast<size_t>(child) + 1];
  }
  std::partial_sum(asChildStart_.begin(), asChildStart_.end(), asChildStart_.begin());
  std::partial_sum(asSpouseStart_.begin(), asSpouseStart_.end(), asSpouseStart_.begin());
  asChild_.resize(asChildStart_.back());
  asSpouse_.resize(asSpouseStart_.back());
  std::vector<uint32_t> childAt(asChildStart_.begin(), asChildStart_.end() - 1);
  std::vector<uint32_t> spouseAt(asSpouseStart_.begin(), asSpouseStart_.end() - 1);
  for (size_t family = 0; family < families; ++family) {
    const auto index = static_cast<uint32_t>(family);
    spousesOf(family, [&](size_t person) { asSpouse_[spouseAt[person]++] = index; });
    for (const int32_t child : children(family)) {
      asChild_[childAt[static_cast<size_t>(child)]++] = index;
    }
  }
}

}  // namespace qm
