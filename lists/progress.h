// The progress display on rows 24 and 25 of the drawing page, in the progress colours (2 on 1)
// of the list settings:
//   row 24, from column 1: "   %  1                       50                     100"
//   row 25, columns 1-6:   position x 100 / total, right-aligned in five characters, a blank
//   row 25, from column 7: position x 50 / total cells of character 223 (at most 50)
// Nothing else is written or cleared, so cells an earlier, longer bar filled stay as they were.
#pragma once

#include <cstdint>

#include "lists/list_settings.h"
#include "platform/machine.h"

namespace qm {

// position 1..total. Leaves the cursor after the bar and the colours at the given pair. A total
// below 1 draws nothing.
void ShowProgress(Machine& machine, ColourPair colours, int32_t position, int32_t total);

// The two figures the display shows for a position: two positions with the same figures draw
// the same cells and leave the cursor in the same place. None (-1) for a total below 1.
struct ProgressFigures {
  int64_t percentage = -1;
  int64_t barCells = -1;
  bool operator==(const ProgressFigures&) const = default;
};
ProgressFigures FiguresOfProgress(int32_t position, int32_t total);

// The progress display as the interactive program hands it to the list collection: a caller
// without a screen passes none.
class ProgressDisplay {
 public:
  ProgressDisplay(Machine& machine, ColourPair colours) : machine_(machine), colours_(colours) {}
  void Show(int32_t position, int32_t total) const {
    ShowProgress(machine_, colours_, position, total);
  }

 private:
  Machine& machine_;
  ColourPair colours_;
};

}  // namespace qm
