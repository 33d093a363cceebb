// The two key readers of the main module. A key comes back as a KeyCode:
// 0 for no key, 1-255 for a key that gives a character (its code page 437 code), scan code x 256
// for a key without one, taken as a signed 16-bit number (Up 18432, Down 20480, F1 15104; a scan
// code above 127 gives a negative code).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qm {

using KeyCode = int16_t;

inline constexpr KeyCode kKeyEnter = 13;
inline constexpr KeyCode kKeyEscape = 27;
inline constexpr KeyCode kKeyUp = 18432;
inline constexpr KeyCode kKeyDown = 20480;

// The next key, or 0 at once when none is waiting.
KeyCode PollKey(Machine& machine);
// Polls until a key is there; never 0.
KeyCode WaitKey(Machine& machine);

}  // namespace qm
