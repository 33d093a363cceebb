// What the reader tells the user about a tree it could read only in part: a line skipped, a
// date not understood, a pointer to nobody. Each names the file and line the way a compiler
// does ("family.ged:1234: no level number"); the first few are kept word for word and the rest
// only counted, so a file with a million faults costs no memory and fills no screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::gedcom {

class GedcomWarnings {
 public:
  static constexpr size_t kKept = 5;

  // fileName is how the messages name the file (the operand as given, or its last name).
  explicit GedcomWarnings(std::string fileName) : fileName_(std::move(fileName)) {}

  void Add(int64_t lineNumber, const std::string& message);

  const std::string& fileName() const { return fileName_; }
  // The first kKept messages found, each "fileName:line: message", in the order of their lines.
  const std::vector<std::string>& kept() const { return kept_; }
  // Every warning, the kept ones included.
  int64_t count() const { return count_; }
  // The lines to show: the kept messages, then "fileName: N more warnings" when there were more.
  std::vector<std::string> Summary() const;

 private:
  std::string fileName_;
  std::vector<std::string> kept_;
  std::vector<int64_t> keptLines_;
  int64_t count_ = 0;
};

}  // namespace qm::gedcom
