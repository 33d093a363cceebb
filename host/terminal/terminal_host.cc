// Idling: PollKey must never wait as the program sees it, yet a menu polling without pause
// would burn a core. After kBusyPollsBeforeWaiting empty polls with nothing else happening, the
// screen is presented and each further poll sleeps (poll(2)) on the terminal and on the
// session's wake pipe, which a resize or an ending signal writes to: a waiting menu wakes only
// when something comes, or when the wait for the rest of an escape sequence is over. Work (a
// record read, a printer write) resets the count, so work loops never sleep.
//
// Type-ahead: the terminal is read only while the keyboard queue has room, never more bytes
// than it has room for keys, so a paste waits in the terminal (the kernel's buffer, which holds
// back the sender when full) and memory stays bounded. Keys that a read decodes beyond the
// room are held, in order, and delivered before the terminal is read again.
#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qm {

namespace {

// Pointer motion in the mouse driver's units: one text row is 18 vertical units (just above the
// menus' threshold of 17, so one row moves the bar one item) and one column 8 horizontal units.
constexpr int kUnitsPerRow = 18;
constexpr int kUnitsPerColumn = 8;
// The driver's screen coordinates count 8 per character cell both ways.
constexpr int kPositionPerCell = 8;
// A hang-up and the end of terminal input end the run as SIGHUP would.
constexpr int kHangUpStatus = 128 + 1;

}  // namespace

void TerminalHost::Attach(VideoPages& video, Keyboard& keyboard, MouseDriver& mouse) {
  video_ = &video;
  keyboard_ = &keyboard;
  mouse_ = &mouse;
}

bool TerminalHost::Start(bool wantMouse, std::string& error) {
  session_ = TerminalSession::Open(wantMouse, error);
  if (!session_) return false;
  decoder_ = std::make_unique<InputDecoder>(session_->TerminalName().c_str(), session_->Utf8());
  decoder_->SetScreenSize(session_->Rows(), session_->Columns());
  presenter_ = std::make_unique<Presenter>(session_->Utf8());
  if (mouse_ != nullptr) mouse_->SetPresent(session_->MouseReporting());
  return true;
}

void TerminalHost::Stop() noexcept {
  if (session_) session_->Close();
}

void TerminalHost::HandleSignals() {
  if (const int signal = TerminalSession::PendingSignal(); signal != 0) {
    throw TerminalShutdown{128 + signal};
  }
  if (inputEnded_) throw TerminalShutdown{kHangUpStatus};
  if (session_->TakeResize()) {
    presenter_->Invalidate();
    decoder_->SetScreenSize(session_->Rows(), session_->Columns());
  }
  // After a stop the shell's lines and prompt are on the screen: all of it is drawn again.
  if (session_->TakeContinue()) presenter_->Invalidate();
}

void TerminalHost::Present() {
  presenter_->Present(*video_);
  lastPresent_ = Clock::now();
}

void TerminalHost::OnKeyPoll() {
  HandleSignals();
  bool delivered = ReadInput(0);
  if (!delivered) {
    // Two empty polls with no work between them: the program is waiting for a key, so the
    // screen must be up to date now. Inside a work loop, present only now and then.
    if (!workSinceLastPoll_ || Clock::now() - lastPresent_ >= kWorkPresentInterval) Present();
    if (++emptyPolls_ >= kBusyPollsBeforeWaiting) {
      delivered = ReadInput(IdleTimeout());
      // Nothing ran while the host slept, so the terminal is as up to date as at the last
      // present: the work a key starts presents its first screen only after the interval, as
      // it would have without the sleep.
      lastPresent_ = Clock::now();
      HandleSignals();
    }
  }
  if (delivered) emptyPolls_ = 0;
  workSinceLastPoll_ = false;
}

void TerminalHost::OnMouseRead() { HandleSignals(); }

void TerminalHost::OnWork() {
  HandleSignals();
  workSinceLastPoll_ = true;
  emptyPolls_ = 0;
  if (Clock::now() - lastPresent_ >= kWorkPresentInterval) Present();
}

bool TerminalHost::WaitForDevice(int descriptor, std::chrono::milliseconds timeout) {
  if (!session_) return false;
  OnWork();
  // The terminal is watched for its hang-up only (poll reports POLLHUP whatever is asked):
  // what is typed meanwhile waits in it.
  pollfd watch[3] = {{descriptor, POLLOUT, 0},
                     {session_->WakeDescriptor(), POLLIN, 0},
                     {session_->InputDescriptor(), 0, 0}};
  if (::poll(watch, 3, static_cast<int>(timeout.count())) > 0) {
    if (watch[1].revents != 0) session_->ClearWake();
    if ((watch[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) inputEnded_ = true;
  }
  HandleSignals();
  return true;
}

int TerminalHost::IdleTimeout() const {
  if (!decoder_->Pending()) return -1;
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pendingSince_);
  return static_cast<int>(std::max(kEscapeWait - waited, std::chrono::milliseconds(0)).count());
}

bool TerminalHost::ReadInput(int timeoutMs) {
  const bool deliveredHeld = DeliverHeld();
  // While events are held the queue is full: what else was typed stays in the terminal.
  if (heldNext_ < held_.size()) return deliveredHeld;
  const size_t room = keyboard_->Room();
  if (room == 0) return deliveredHeld;
  const int fd = session_->InputDescriptor();
  pollfd watch[2] = {{fd, POLLIN, 0}, {session_->WakeDescriptor(), POLLIN, 0}};
  bool fed = false;
  if (::poll(watch, 2, timeoutMs) > 0) {
    if (watch[1].revents != 0) {
      // A resize or an ending signal: seen now, before any further sleep.
      session_->ClearWake();
      HandleSignals();
    }
    if (watch[0].revents != 0) {
      // No more bytes than the queue has room for keys: each key takes at least one byte.
      char buffer[Keyboard::kCapacity];
      const ssize_t length = ::read(fd, buffer, std::min(room, sizeof buffer));
      if (length > 0) {
        decoder_->Feed(std::string_view(buffer, static_cast<size_t>(length)));
        fed = true;
      } else if (length == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputEnded_ = true;
      }
    }
  }
  if (fed) {
    decoder_->Decode(held_);
    if (decoder_->Pending()) pendingSince_ = Clock::now();
  } else if (decoder_->Pending() && Clock::now() - pendingSince_ >= kEscapeWait) {
    decoder_->Expire(held_);
  }
  if (session_->Rows() < kScreenRows || session_->Columns() < kScreenColumns) {
    // The screen is not shown: a key or a click would act on what nobody sees.
    held_.clear();
    havePointer_ = false;
    return deliveredHeld;
  }
  return DeliverHeld() || deliveredHeld;
}

bool TerminalHost::DeliverHeld() {
  bool delivered = false;
  for (; heldNext_ < held_.size(); ++heldNext_) {
    const InputEvent& event = held_[heldNext_];
    if (event.kind == InputEvent::Kind::Key) {
      if (keyboard_->Room() == 0) return delivered;
      keyboard_->Push(event.key);
    } else {
      DeliverMouse(event.mouse);
    }
    delivered = true;
  }
  held_.clear();  // keeps its capacity: no allocation from one read to the next
  heldNext_ = 0;
  return delivered;
}

void TerminalHost::DeliverMouse(const MouseReport& report) {
  if (havePointer_) {
    mouse_->AddMotion((report.column - pointerColumn_) * kUnitsPerColumn,
                      (report.row - pointerRow_) * kUnitsPerRow);
  }
  havePointer_ = true;
  pointerColumn_ = report.column;
  pointerRow_ = report.row;
  mouse_->SetButtons(report.left, report.right);
  mouse_->SetPosition((report.column - 1) * kPositionPerCell, (report.row - 1) * kPositionPerCell);
}

}  // namespace qm
