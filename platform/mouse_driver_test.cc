#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Registers {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

Registers Call(MouseDriver& mouse, int16_t function) {
  Registers r;
  r.ax = function;
  mouse.Interrupt(r.ax, r.bx, r.cx, r.dx);
  return r;
}

TEST(MouseDriverTest, MotionIsEmptiedByEachRead) {
  IdleHost host;
  MouseDriver mouse(host);
  mouse.SetPresent(true);
  const Registers reset = Call(mouse, 0);
  EXPECT_EQ(reset.ax, -1);
  EXPECT_EQ(reset.bx, 2);

  mouse.AddMotion(8, 18);
  mouse.AddMotion(-16, 18);
  const Registers first = Call(mouse, 0x0B);
  EXPECT_EQ(first.cx, -8);
  EXPECT_EQ(first.dx, 36);
  const Registers second = Call(mouse, 0x0B);
  EXPECT_EQ(second.cx, 0);
  EXPECT_EQ(second.dx, 0);

  // A reset empties the counters too.
  mouse.AddMotion(0, 18);
  Call(mouse, 0);
  EXPECT_EQ(Call(mouse, 0x0B).dx, 0);
}

// Each press is seen down by the first button read after it, and by no other: no click is
// lost, and none counts twice.
TEST(MouseDriverTest, EachPressIsSeenDownOnce) {
  IdleHost host;
  MouseDriver mouse(host);
  mouse.SetPresent(true);
  // Pressed and released between two reads: seen down once, then up.
  mouse.SetButtons(true, false);
  mouse.SetButtons(false, false);
  EXPECT_EQ(Call(mouse, 3).bx, 1);
  EXPECT_EQ(Call(mouse, 3).bx, 0);
  // Held: down at the first read only. Right button is bit 1.
  mouse.SetButtons(true, true);
  EXPECT_EQ(Call(mouse, 3).bx, 3);
  EXPECT_EQ(Call(mouse, 3).bx, 0);
  mouse.SetButtons(true, true);  // still held, reported again: no new press
  EXPECT_EQ(Call(mouse, 3).bx, 0);
  mouse.SetButtons(false, true);
  mouse.SetButtons(true, true);  // the left one pressed anew
  EXPECT_EQ(Call(mouse, 3).bx, 1);
  mouse.SetButtons(false, false);
  EXPECT_EQ(Call(mouse, 3).bx, 0);

  // A press that a motion read or a reset comes after, before any button read, was made while
  // no menu read the buttons: it is never seen.
  for (int16_t function : {0x0B, 0}) {
    SCOPED_TRACE(function);
    mouse.SetButtons(true, false);
    mouse.SetButtons(false, false);
    Call(mouse, function);
    EXPECT_EQ(Call(mouse, 3).bx, 0);
  }
  // One seen after the motion read is a press of the menu's pass.
  Call(mouse, 0x0B);
  mouse.SetButtons(true, false);
  EXPECT_EQ(Call(mouse, 3).bx, 1);
  mouse.SetButtons(false, false);

  mouse.SetPosition(24, 16);
  const Registers position = Call(mouse, 3);
  EXPECT_EQ(position.cx, 24);
  EXPECT_EQ(position.dx, 16);
}

TEST(MouseDriverTest, WithoutAMouse) {
  IdleHost host;
  MouseDriver mouse(host);
  mouse.SetPresent(false);
  mouse.AddMotion(40, 40);
  mouse.SetButtons(true, true);
  const Registers reset = Call(mouse, 0);
  EXPECT_EQ(reset.ax, 0);
  EXPECT_EQ(reset.bx, 0);
  const Registers motion = Call(mouse, 0x0B);
  EXPECT_EQ(motion.cx, 0);
  EXPECT_EQ(motion.dx, 0);
  mouse.SetButtons(true, true);
  EXPECT_EQ(Call(mouse, 3).bx, 0);
}

TEST(MouseDriverTest, MotionCountersSaturate) {
  IdleHost host;
  MouseDriver mouse(host);
  mouse.SetPresent(true);
  for (int i = 0; i < 5000; ++i) mouse.AddMotion(80, -18);
  const Registers motion = Call(mouse, 0x0B);
  EXPECT_EQ(motion.cx, 32767);
  EXPECT_EQ(motion.dx, -32768);
}

}  // namespace
}  // namespace qm
