// The emulated PC as the program reaches it: one object of references, handed out by the PC that
// owns the parts (platform/pc.h) and passed to every routine that needs the PC.
#pragma once

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/printer_port.h"
#include "platform/system_clock.h"
#include "platform/video.h"

namespace qm {

struct Machine {
  VideoPages& video;
  Keyboard& keyboard;
  MouseDriver& mouse;
  DosFiles& files;
  PrinterPort& printer;
  SystemClock& clock;
};

}  // namespace qm
