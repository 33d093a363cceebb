// The mouse operations and their gate to the INT 33h driver. Without a driver they still return
// normally: status 0, no motion, both buttons up.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qm {

// Calls the driver with the four values as AX, BX, CX, DX and stores the registers back.
void MouseCall(Machine& machine, int16_t& a, int16_t& b, int16_t& c, int16_t& d);

// Function 0: status -1 with a mouse, 0 without.
void MouseReset(Machine& machine, int16_t& status);
// Function 0Bh: motion since the last read (positive right and down); the read empties it.
void MouseMotion(Machine& machine, int16_t& horizontal, int16_t& vertical);
// Function 3: button flags (-1 down, 0 up) and the pointer position.
void MouseButtons(Machine& machine, int16_t& left, int16_t& right, int16_t& x, int16_t& y);

}  // namespace qm
