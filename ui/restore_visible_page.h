// The page restore of the main module: the windows of ui/window_box use the video pages as a
// stack, each drawn on the page above the visible one; this takes the top one off again.
#pragma once

#include "platform/machine.h"

namespace qm {

// Takes the top window off the screen: shows the page below the visible one and draws there
// again. On page 0 nothing happens. Neither the cursor nor the colours change.
void RestoreVisiblePage(Machine& machine);

}  // namespace qm
