// The title screen: the shaded backdrop, the program's title and the trademark notice, drawn on
// the drawing page at start-up and after every list. The menus that stand on it are the main
// loop's.
#pragma once

#include "platform/machine.h"

namespace qm {

// Clears the text area of the drawing page and draws the shaded backdrop, the title and the
// trademark notice; row 25 is left as it is.
void DrawTitleScreen(Machine& machine);

}  // namespace qm
