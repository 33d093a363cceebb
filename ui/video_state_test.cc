// The video state as the BIOS reports it: the column count and the page being shown.
#include "ui/video_state.h"

#include <gtest/gtest.h>

#include "tests/support/headless_machine.h"

namespace qm {
namespace {

TEST(VideoStateTest, ReportsColumnsAndTheVisiblePage) {
  qm::testing::HeadlessMachine hm;
  EXPECT_EQ(GetVideoState(hm.machine()).columns, 80);
  EXPECT_EQ(GetVideoState(hm.machine()).page, 0);

  hm.video().SetReportedColumns(132);
  hm.video().SelectPages(3, 2);  // the page being shown, not the one drawn on
  const VideoState state = GetVideoState(hm.machine());
  EXPECT_EQ(state.columns, 132);
  EXPECT_EQ(state.page, 2);
}

}  // namespace
}  // namespace qm
