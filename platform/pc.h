// The emulated PC, whole: it owns the video pages, the keyboard, the mouse driver, the DOS file
// services and the printer port, and hands the program its Machine. It is built from the parts
// the host supplies, which it only borrows:
//
//   Pc pc(hostFiles, printerSink, clock);        // nobody at the PC: no terminal
//   Pc pc(host, hostFiles, printerSink, clock);  // a terminal, or a test's scripted person
//   pc.files().MapDrive('C', "/home/ann", "\\");
//   RunQuillmark(pc.machine(), state);
//
// The host and the parts need each other (a key poll calls the host, the host pushes keys), so
// the constructor builds the parts over the host and then attaches the host to them
// (Host::Attach). The host, the file system, the sink and the clock must outlive the Pc.
#pragma once

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/host_file_system.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/printer_port.h"
#include "platform/system_clock.h"
#include "platform/video.h"

namespace qm {

class Pc {
 public:
  // A PC with nobody at it: key polls find nothing and the mouse is absent.
  Pc(HostFileSystem& hostFiles, PrinterSink& printer, SystemClock& clock)
      : Pc(idleHost_, hostFiles, printer, clock) {}

  // A PC at a host, which is attached to the video pages, keyboard and mouse before the
  // constructor returns.
  Pc(Host& host, HostFileSystem& hostFiles, PrinterSink& printer, SystemClock& clock)
      : keyboard_(host),
        mouse_(host),
        files_(hostFiles, host),
        printer_(printer, host),
        machine_{video_, keyboard_, mouse_, files_, printer_, clock} {
    host.Attach(video_, keyboard_, mouse_);
  }

  // The Machine refers to the parts, so the PC stays where it was built.
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // What the program is given.
  Machine& machine() { return machine_; }

  // The parts, for the host side: mapping drives, giving a mouse, reading pages back.
  VideoPages& video() { return video_; }
  const VideoPages& video() const { return video_; }
  Keyboard& keyboard() { return keyboard_; }
  MouseDriver& mouse() { return mouse_; }
  DosFiles& files() { return files_; }
  PrinterPort& printer() { return printer_; }

 private:
  IdleHost idleHost_;  // the host of a PC built without one
  VideoPages video_;
  Keyboard keyboard_;
  MouseDriver mouse_;
  DosFiles files_;  // closes the output files still open when the PC goes
  PrinterPort printer_;
  Machine machine_;
};

}  // namespace qm
