// What the list collection tells of its walk: the record it is about to read and the file's
// record count. The interactive program shows it on the screen (flow/progress.h); a caller
// without a screen passes none. Abstract so that the list rules know nothing of the screen.
#pragma once

#include <cstdint>

namespace qm {

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // position 1..total, before record position is read.
  virtual void Show(int32_t position, int32_t total) const = 0;
};

}  // namespace qm
