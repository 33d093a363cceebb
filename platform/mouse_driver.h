// The INT 33h mouse driver, as far as the program calls it: function 0 (reset and status),
// 3 (button state and pointer position) and 0Bh (motion counters since the last read, emptied
// by the read). Motion is counted in the driver's units (mickeys); the host converts terminal
// pointer movement into them.
//
// One press, one choice. A terminal reports a click as a press and, 50-150 ms later, a
// release, while a menu reads the buttons thousands of times in between; and the program reads
// the buttons only in its menus. So function 3 reports a press as down exactly once: at the
// first button read after it, and never again while the button is held. A menu reads motion,
// then the keyboard (where the host delivers presses), then the buttons, in every pass, and
// reads motion once more when it opens. A press that a motion read comes after, before any
// button read, was therefore made while no menu was reading the buttons (during a list, at a
// key wait or a typed line): it is dropped, and chooses nothing in the next menu.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace qm {

class MouseDriver {
 public:
  explicit MouseDriver(Host& host) : host_(host) {}

  // The software interrupt: AX selects the function; registers come back as the driver leaves
  // them. Unknown functions leave the registers unchanged.
  void Interrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

  // Host side. Without a mouse, reset gives status 0, motion 0 and buttons stay up.
  void SetPresent(bool present) { present_ = present; }
  bool Present() const { return present_; }
  void AddMotion(int horizontal, int vertical);
  // A press is kept until the next button read sees it: a button released before the program
  // reads the buttons is still seen down once, so no click is lost.
  void SetButtons(bool left, bool right);
  void SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
  }

 private:
  static int16_t Saturate(int value);

  Host& host_;
  bool present_ = false;
  int motionX_ = 0;
  int motionY_ = 0;
  bool leftDown_ = false;  // as the host last reported them
  bool rightDown_ = false;
  bool leftPressed_ = false;  // a press that no button read has seen yet
  bool rightPressed_ = false;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace qm
