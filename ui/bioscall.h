// The video BIOS state (INT 10h, function 0Fh): video mode, column count and visible page.
#pragma once

#include "platform/machine.h"

namespace qm {

struct VideoState {
  int mode = 3;     // 80 x 25 colour text; read by nobody
  int columns = 80; // unsigned count
  int page = 0;     // the page being shown
};

VideoState GetVideoState(Machine& machine);

}  // namespace qm
