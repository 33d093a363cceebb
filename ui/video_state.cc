/*
 * Reads the column count and the visible page afresh on each call.
 */
#include "ui/video_state.h"

namespace qm {

VideoState GetVideoState(Machine& machine) {
  VideoState state;
  state.columns = machine.video.Columns();
  state.page = machine.video.VisiblePage();
  return state;
}

}  // namespace qm
