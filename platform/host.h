// The hook through which the host gets control while the program runs. The program has one
// thread and never yields, so every keyboard poll, mouse read, file access and printer write
// passes through here: the terminal host reads terminal input, presents the visible page and
// notices signals; a test's headless host delivers the next scripted event.
#pragma once

#include <chrono>

namespace qm {

// How failures travel. The program's way is one: a RunError carrying the run-time message
// (platform/run_error.h), thrown by the PC's services and the program's own checks and caught
// only by the main loop. The host's way, below the PC's services, is one as well: a host call
// that can fail returns a std::error_code, empty on success (a std::errc where the system gave
// an errno, else an enumerator of the adapter's own error category), and chooses no words of its
// own. The layer that called it says what the user reads: the DOS file services the run-time
// message (platform/dos_messages.h), app/ the line on standard error. Nothing on the host side
// throws but the host's shutdown (below).
//
// The files are written so (HostFileSystem, host/files/, host/common/). Not yet: the printer
// sinks throw RunError with a message they choose (PrinterSink, platform/printer_port.h), and
// the terminal's start returns false with its line for standard error (host/terminal/).

class Keyboard;     // platform/keyboard.h
class MouseDriver;  // platform/mouse_driver.h
class VideoPages;   // platform/video.h

// Abstract so tests can script the PC's surroundings. The real one is host/TerminalHost.
//
// Ending the run: each of the calls below may throw the host's own shutdown instead of
// returning (the terminal host's TerminalShutdown, when a signal or the end of terminal input
// ends the run). It is no std::exception and no RunError, so the program neither reports it nor
// stops it: it unwinds the program, whose cleanup is by destructors only, and reaches the one
// that started the program (main()), which gives the terminal back and exits with its status.
class Host {
 public:
  virtual ~Host() = default;

  // The PC's parts that the host feeds and shows, handed over once by the PC (platform/pc.h)
  // as it is built, before the program runs. The parts call the host back, so they cannot be
  // given to its constructor.
  virtual void Attach(VideoPages& video, Keyboard& keyboard, MouseDriver& mouse) {
    (void)video;
    (void)keyboard;
    (void)mouse;
  }

  // The program looked for a key (keyboard queue) and found none waiting; typed keys, mouse
  // motion and button changes should be delivered now. Called once per empty keyboard poll.
  virtual void OnKeyPoll() = 0;

  // The program read the mouse driver.
  virtual void OnMouseRead() {}

  // The program is doing work (a record read, a printer write): a chance to present the screen
  // without waiting for the next key poll.
  virtual void OnWork() {}

  // A device (a printer) takes nothing now: sleep up to timeout, or until the host descriptor
  // (-1 for none) takes data, but end the run at once (by throwing, as the polls do) when
  // anything asks it to end, a signal or a hang-up. False from a host that cannot sleep so,
  // which leaves the wait to the caller.
  virtual bool WaitForDevice(int descriptor, std::chrono::milliseconds timeout) {
    (void)descriptor;
    (void)timeout;
    return false;
  }
};

// A host that does nothing: a PC with nobody at it.
class IdleHost final : public Host {
 public:
  void OnKeyPoll() override {}
};

}  // namespace qm
