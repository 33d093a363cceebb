/*
 * Each mouse operation puts its INT 33h function number in AX, zeros in the other registers, and
 * picks its results out of what MouseCall hands back.
 */
#include "ui/moussubs.h"

namespace qm {

void MouseCall(Machine& machine, int16_t& a, int16_t& b, int16_t& c, int16_t& d) {
  machine.mouse.Interrupt(a, b, c, d);
}

void MouseReset(Machine& machine, int16_t& status) {
  int16_t a = 0, b = 0, c = 0, d = 0;
  MouseCall(machine, a, b, c, d);
  status = a;  // BX, the button count, is not needed
}

void MouseMotion(Machine& machine, int16_t& horizontal, int16_t& vertical) {
  int16_t a = 11, b = 0, c = 0, d = 0;
  MouseCall(machine, a, b, c, d);
  horizontal = c;
  vertical = d;
}

void MouseButtons(Machine& machine, int16_t& left, int16_t& right, int16_t& x, int16_t& y) {
  int16_t a = 3, b = 0, c = 0, d = 0;
  MouseCall(machine, a, b, c, d);
  // Bit 0 is the left button, bit 1 the right: BX = 3 gives -1 for both.
  left = (b & 1) ? -1 : 0;
  right = (b & 2) ? -1 : 0;
  x = c;
  y = d;
}

}  // namespace qm
