#include "platform/mouse_driver.h"

#include <algorithm>

namespace qm {

int16_t MouseDriver::Saturate(int value) {
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

void MouseDriver::AddMotion(int horizontal, int vertical) {
  if (!present_) return;
  motionX_ = std::clamp(motionX_ + horizontal, -32768, 32767);
  motionY_ = std::clamp(motionY_ + vertical, -32768, 32767);
}

void MouseDriver::SetButtons(bool left, bool right) {
  if (!present_) return;
  leftPressed_ = leftPressed_ || (left && !leftDown_);
  rightPressed_ = rightPressed_ || (right && !rightDown_);
  leftDown_ = left;
  rightDown_ = right;
}

void MouseDriver::Interrupt(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  host_.OnMouseRead();
  switch (ax) {
    case 0:  // reset: status and number of buttons
      motionX_ = motionY_ = 0;
      leftPressed_ = rightPressed_ = false;
      ax = present_ ? -1 : 0;
      bx = present_ ? 2 : 0;
      break;
    case 3:  // button word (each press down once) and pointer position
      bx = static_cast<int16_t>((leftPressed_ ? 1 : 0) | (rightPressed_ ? 2 : 0));
      leftPressed_ = rightPressed_ = false;
      cx = Saturate(x_);
      dx = Saturate(y_);
      break;
    case 0x0B:  // motion since the last read; a press not yet seen was made outside a menu
      cx = Saturate(motionX_);
      dx = Saturate(motionY_);
      motionX_ = motionY_ = 0;
      leftPressed_ = rightPressed_ = false;
      break;
    default:
      break;
  }
}

}  // namespace qm
