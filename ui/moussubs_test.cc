// The mouse operations through the INT 33h gate, with a mouse and without one.
#include "ui/moussubs.h"

#include <gtest/gtest.h>

#include "tests/support/headless_machine.h"

namespace qm {
namespace {

using qm::testing::HeadlessMachine;

TEST(MouseOperationsTest, MotionIsEmptiedByEachReadAndByReset) {
  HeadlessMachine hm;
  int16_t status = 0;
  MouseReset(hm.machine(), status);
  EXPECT_EQ(status, -1);

  int16_t horizontal = 1, vertical = 1;
  // Moves add up until they are read: 8 + 8 = 16 across and -18 - 18 = -36, which is upward.
  hm.mouse().AddMotion(8, -18);
  hm.mouse().AddMotion(8, -18);
  MouseMotion(hm.machine(), horizontal, vertical);
  EXPECT_EQ(horizontal, 16);
  EXPECT_EQ(vertical, -36);
  MouseMotion(hm.machine(), horizontal, vertical);
  EXPECT_EQ(horizontal, 0);
  EXPECT_EQ(vertical, 0);

  // Motion nobody has read yet is dropped by the reset, so the next read gives 0, not 3 and 40.
  hm.mouse().AddMotion(3, 40);
  MouseReset(hm.machine(), status);
  MouseMotion(hm.machine(), horizontal, vertical);
  EXPECT_EQ(horizontal, 0);
  EXPECT_EQ(vertical, 0);
}

TEST(MouseOperationsTest, ButtonFlagsAndPosition) {
  struct Case {
    bool left, right;
    int16_t leftFlag, rightFlag;
  };
  for (const Case& c : {Case{false, false, 0, 0}, Case{true, false, -1, 0},
                        Case{false, true, 0, -1}, Case{true, true, -1, -1}}) {
    SCOPED_TRACE(::testing::Message() << "left " << c.left << " right " << c.right);
    HeadlessMachine hm;
    hm.mouse().SetButtons(c.left, c.right);
    hm.mouse().SetPosition(320, 96);
    // 5 is neither of the two flag values, so a flag the call failed to write would show.
    int16_t left = 5, right = 5, x = 0, y = 0;
    MouseButtons(hm.machine(), left, right, x, y);
    EXPECT_EQ(left, c.leftFlag);
    EXPECT_EQ(right, c.rightFlag);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 96);
  }
}

TEST(MouseOperationsTest, WithoutAMouseEverythingReturnsQuietly) {
  HeadlessMachine hm;
  hm.mouse().SetPresent(false);
  // Motion and pressed buttons are set on the absent mouse to show that none of it comes through.
  hm.mouse().AddMotion(50, 50);
  hm.mouse().SetButtons(true, true);
  int16_t status = 7;
  MouseReset(hm.machine(), status);
  EXPECT_EQ(status, 0);
  // The outputs start at 1, so a 0 afterwards was written by the call and not just left over.
  int16_t horizontal = 1, vertical = 1;
  MouseMotion(hm.machine(), horizontal, vertical);
  EXPECT_EQ(horizontal, 0);
  EXPECT_EQ(vertical, 0);
  int16_t left = 1, right = 1, x = 0, y = 0;
  MouseButtons(hm.machine(), left, right, x, y);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
}

TEST(MouseOperationsTest, GateHandsTheRegistersBack) {
  HeadlessMachine hm;
  int16_t a = 0, b = 0, c = 0, d = 0;
  // AX = 0 is the reset. It also returns the button count in BX, which MouseReset drops.
  MouseCall(hm.machine(), a, b, c, d);
  EXPECT_EQ(a, -1);  // a mouse is there
  EXPECT_EQ(b, 2);   // with two buttons
  // Only AX is set again; b still holds the 2 from the reset. The motion comes back in CX and DX.
  a = 0x0B;
  hm.mouse().AddMotion(-4, 9);
  MouseCall(hm.machine(), a, b, c, d);
  EXPECT_EQ(c, -4);
  EXPECT_EQ(d, 9);
}

}  // namespace
}  // namespace qm
