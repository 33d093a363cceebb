// The progress display on rows 24 and 25 of the drawing page, in the progress colours (2 on 1)
// of the list settings:
//   row 24, from column 1: "   %  1                       50                     100"
//   row 25, columns 1-6:   position x 100 / total, right-aligned in five characters, a blank
//   row 25, from column 7: position x 50 / total cells of character 223 (at most 50)
// Nothing else is written or cleared, so cells an earlier, longer bar filled stay as they were.
#pragma once

#include <cstdint>

#include "lists/list_settings.h"
#include "lists/progress_display.h"
#include "lists/selection.h"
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

// The progress display as the interactive program hands it to the list collection, on the
// machine's screen. Nothing else draws while the collection walks, so a record whose figures are
// those the screen shows already (about 160 records in a row share a percentage) is not drawn
// again: the cells, the cursor and the colours are as that drawing would leave them.
class ScreenProgress final : public ProgressDisplay {
 public:
  ScreenProgress(Machine& machine, ColourPair colours) : machine_(machine), colours_(colours) {}
  void Show(int32_t position, int32_t total) const override {
    const ProgressFigures figures = FiguresOfProgress(position, total);
    if (position > 1 && figures == shown_) return;
    shown_ = figures;
    ShowProgress(machine_, colours_, position, total);
  }

 private:
  Machine& machine_;
  ColourPair colours_;
  mutable ProgressFigures shown_;
};

// The interactive program's collection: through the machine's files, with the progress display
// on its screen in settings.progressColours.
inline void CollectEntries(Machine& machine, const ListSettings& settings, ListEntries& entries) {
  const ScreenProgress progress(machine, settings.progressColours);
  CollectEntries(machine.files, settings, entries, &progress);
}

}  // namespace qm
