// The warnings: the first few kept, the rest counted.
#include "gedcom/gedcom_warnings.h"

#include <algorithm>

namespace qm::gedcom {

void GedcomWarnings::Insert(int64_t lineNumber, const std::string& message, int once) {
  ++count_;
  if (once != kNotOnce) said_[static_cast<size_t>(once)] = true;
  if (kept_.size() < keep_) {
    kept_.push_back({lineNumber, message, once});
  } else if (once != kNotOnce) {
    saidUnkept_[static_cast<size_t>(once)] = true;
  }
}

void GedcomWarnings::Add(int64_t lineNumber, const std::string& message) {
  Insert(lineNumber, message, kNotOnce);
}

void GedcomWarnings::AddOnce(Once kind, int64_t lineNumber, const std::string& message) {
  if (said_[static_cast<size_t>(kind)]) return;
  Insert(lineNumber, message, static_cast<int>(kind));
}

void GedcomWarnings::Absorb(const GedcomWarnings& part, int64_t lineOffset) {
  const std::array<bool, kOnceKinds> saidBefore = said_;
  for (const Warning& warning : part.kept_) {
    if (warning.once != kNotOnce && saidBefore[static_cast<size_t>(warning.once)]) continue;
    Insert(warning.lineNumber + lineOffset, warning.message, warning.once);
  }
  // The part's warnings beyond its kept ones are only counted; what it said once among them
  // and was said here before is no warning.
  int64_t unkept = part.count_ - static_cast<int64_t>(part.kept_.size());
  for (size_t kind = 0; kind < said_.size(); ++kind) {
    if (!part.saidUnkept_[kind]) continue;
    if (saidBefore[kind]) {
      --unkept;
    } else {
      said_[kind] = saidUnkept_[kind] = true;
    }
  }
  count_ += unkept;
}

std::vector<std::string> GedcomWarnings::kept() const {
  std::vector<const Warning*> ordered;
  for (size_t i = 0; i < kept_.size() && i < kKept; ++i) ordered.push_back(&kept_[i]);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Warning* a, const Warning* b) {
    return a->lineNumber < b->lineNumber;
  });
  std::vector<std::string> lines;
  lines.reserve(ordered.size());
  for (const Warning* warning : ordered) {
    lines.push_back(fileName_ + ":" + std::to_string(warning->lineNumber) + ": " +
                    warning->message);
  }
  return lines;
}

std::vector<std::string> GedcomWarnings::Summary() const {
  std::vector<std::string> lines = kept();
  const int64_t more = count_ - static_cast<int64_t>(lines.size());
  if (more > 0) {
    lines.push_back(fileName_ + ": " + std::to_string(more) +
                    (more == 1 ? " more warning" : " more warnings"));
  }
  return lines;
}

}  // namespace qm::gedcom
