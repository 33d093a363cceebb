// For tests: a family tree drawn as its families, one a line, "Karl:M + Eva:F > Anna:F Otto:M"
// (either spouse may be "?", the children after ">"). A person is made where first named, of
// the sex given there (M, F, or none).
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "family/family_graph.h"

namespace qm {

class DrawnTree {
 public:
  explicit DrawnTree(const std::vector<std::string>& lines) {
    std::vector<FamilyGraph::Family> families;
    for (const std::string& line : lines) {
      std::istringstream words(line);
      FamilyGraph::Family family;
      std::string word;
      bool children = false;
      int spouse = 0;
      while (words >> word) {
        if (word == "+") continue;
        if (word == ">") {
          children = true;
        } else if (children) {
          family.children.push_back(Person(word));
        } else {
          (spouse++ == 0 ? family.husband : family.wife) = word == "?" ? -1 : Person(word);
        }
      }
      families.push_back(family);
    }
    graph_ = std::make_unique<FamilyGraph>(sexes_, families);
  }

  const FamilyGraph& graph() const { return *graph_; }
  size_t operator[](const std::string& name) const { return indexes_.at(name); }

 private:
  int32_t Person(const std::string& word) {
    const size_t colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const auto [at, added] = indexes_.emplace(name, sexes_.size());
    if (added) {
      const char sex = colon == std::string::npos ? '?' : word[colon + 1];
      sexes_.push_back(sex == 'M' ? Sex::kMale : sex == 'F' ? Sex::kFemale : Sex::kUnknown);
    }
    return static_cast<int32_t>(at->second);
  }

  std::map<std::string, size_t> indexes_;
  std::vector<Sex> sexes_;
  std::unique_ptr<FamilyGraph> graph_;
};

}  // namespace qm
