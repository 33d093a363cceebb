/*
 * Moves both showing and drawing to the page below the visible one; page 0 stays.
 */
#include "ui/restore_visible_page.h"

#include "ui/video_state.h"

namespace qm {

void RestoreVisiblePage(Machine& machine) {
  const VideoState state = GetVideoState(machine);
  if (state.page == 0) return;
  machine.video.SelectPages(state.page - 1, state.page - 1);
}

}  // namespace qm
