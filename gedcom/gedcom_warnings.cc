// The warnings: the first few kept, the rest counted.
#include "gedcom/gedcom_warnings.h"

#include <algorithm>

namespace qm::gedcom {

void GedcomWarnings::Add(int64_t lineNumber, const std::string& message) {
  ++count_;
  if (kept_.size() < kKept) {
    // In the order of their lines, as they will be read; of one line, in the order found.
    const auto at = std::upper_bound(keptLines_.begin(), keptLines_.end(), lineNumber);
    kept_.insert(kept_.begin() + (at - keptLines_.begin()),
                 fileName_ + ":" + std::to_string(lineNumber) + ": " + message);
    keptLines_.insert(at, lineNumber);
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
