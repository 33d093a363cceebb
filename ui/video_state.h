// The video BIOS state (INT 10h, function 0Fh): the column count and the visible page (the video
// mode it also reports is not needed).
#pragma once

#include "platform/machine.h"

namespace qm {

struct VideoState {
  int columns = 80;  // unsigned count
  int page = 0;      // the page being shown
};

VideoState GetVideoState(Machine& machine);

}  // namespace qm
