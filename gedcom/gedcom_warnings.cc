// The warnings: the first few kept, the rest counted.
#include "gedcom/gedcom_warnings.h"

namespace qm::gedcom {

void GedcomWarnings::Add(int64_t lineNumber, const std::string& message) {
  ++count_;
  if (kept_.size() < kKept) {
    kept_.push_back(fileName_ + ":" + std::to_string(lineNumber) + ": " + message);
  }
}

std::vector<std::string> GedcomWarnings::Summary() const {
  std::vector<std::string> lines = kept_;
  const int64_t more = count_ - static_cast<int64_t>(kept_.size());
  if (more > 0) {
    lines.push_back(fileName_ + ": " + std::to_string(more) +
                    (more == 1 ? " more warning" : " more warnings"));
  }
  return lines;
}

}  // namespace qm::gedcom
