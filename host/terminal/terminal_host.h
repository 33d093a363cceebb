// The host of the emulated PC on a real terminal. Every empty keyboard poll, mouse read and
// unit of work passes through here: terminal input becomes keys and mouse motion, taken from the
// terminal only as fast as the keyboard queue has room (the rest of a paste waits in the
// terminal, and is discarded if the program ends first); the visible page is presented
// (throttled while work runs, at once before the program waits); an idle program sleeps on the
// terminal, resizes and signals until one of them comes; and an ending signal or a hang-up ends
// the run with TerminalShutdown.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/input_decoder.h"
#include "host/terminal/presenter.h"
#include "host/terminal/terminal_session.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace qm {

// Thrown from the host's polls when a signal (SIGINT, SIGTERM, SIGHUP) or the end of terminal
// input ends the run. It crosses the program's layers from the Host calls (platform/host.h says
// how) up to main() (app/terminal_main.cc). Not a std::exception, so nothing in the program
// mistakes it for a failure to report; main() catches it, gives the terminal back and exits with
// exitStatus.
struct TerminalShutdown {
  int exitStatus;
};

class TerminalHost final : public Host {
 public:
  // The pages it presents and the keyboard and mouse it delivers input to; the PC
  // (platform/pc.h) attaches them as it is built.
  void Attach(VideoPages& video, Keyboard& keyboard, MouseDriver& mouse) override;
  // Takes the terminal; on failure returns false with a one-line message. The mouse driver is
  // present only when wanted and the terminal reports the mouse.
  bool Start(bool wantMouse, std::string& error);
  // Gives the terminal back; safe to call again.
  void Stop() noexcept;

  void OnKeyPoll() override;
  void OnMouseRead() override;
  void OnWork() override;
  // Sleeps on the device, the terminal (whose hang-up ends the run) and the wake pipe.
  bool WaitForDevice(int descriptor, std::chrono::milliseconds timeout) override;

  // Empty polls in a row, with no work between them, before the host sleeps until the terminal,
  // a resize or a signal wakes it.
  static constexpr int kBusyPollsBeforeWaiting = 50;
  // How long the rest of an escape sequence may take before a lone Esc counts as Esc.
  static constexpr std::chrono::milliseconds kEscapeWait{25};
  // Presenting while work runs happens at most this often.
  static constexpr std::chrono::milliseconds kWorkPresentInterval{33};

 private:
  using Clock = std::chrono::steady_clock;

  // Ends the run (TerminalShutdown) on an ending signal or the end of input; notes a resize.
  void HandleSignals();
  void Present();
  // Delivers what is held, then reads what the terminal has sent (no more than the keyboard
  // queue has room for), waiting for it up to timeoutMs (poll(2): -1 for as long as it takes);
  // returns whether any key or mouse report was delivered.
  bool ReadInput(int timeoutMs);
  // How long an idle poll sleeps: until something comes, or until the wait for the rest of an
  // escape sequence is over.
  int IdleTimeout() const;
  // Delivers the held events in order while the keyboard queue has room for their keys; mouse
  // reports take no room. Returns whether any was delivered.
  bool DeliverHeld();
  void DeliverMouse(const MouseReport& report);

  VideoPages* video_ = nullptr;
  Keyboard* keyboard_ = nullptr;
  MouseDriver* mouse_ = nullptr;
  std::unique_ptr<TerminalSession> session_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<InputDecoder> decoder_;
  // What the last read decoded; held_[heldNext_] on are not yet delivered, as the queue was
  // full. Never more than one small read's worth: the terminal is not read while any is held.
  std::vector<InputEvent> held_;
  size_t heldNext_ = 0;

  int emptyPolls_ = 0;
  bool workSinceLastPoll_ = false;
  bool inputEnded_ = false;
  Clock::time_point lastPresent_{};
  Clock::time_point pendingSince_{};
  bool havePointer_ = false;
  int pointerColumn_ = 0;
  int pointerRow_ = 0;
};

}  // namespace qm
