// Idling: PollKey must never wait as the program sees it, yet a menu polling without pause
// would burn a core. After kBusyPollsBeforeWaiting empty polls with nothing else happening, each
// further poll waits up to kIdleWait on the terminal (poll(2)), and a key ends the wait at once.
// Work (a record read, a printer write) resets the count, so work loops never wait.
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
  if (session_->TakeResize()) presenter_->Invalidate();
}

void TerminalHost::Present() {
  presenter_->Present(*video_);
  lastPresent_ = Clock::now();
}

void TerminalHost::OnKeyPoll() {
  HandleSignals();
  bool delivered = ReadInput(std::chrono::milliseconds(0));
  if (!delivered) {
    // Two empty polls with no work between them: the program is waiting for a key, so the
    // screen must be up to date now. Inside a work loop, present only now and then.
    if (!workSinceLastPoll_ || Clock::now() - lastPresent_ >= kWorkPresentInterval) Present();
    if (++emptyPolls_ >= kBusyPollsBeforeWaiting) {
      delivered = ReadInput(IdleTimeout());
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

std::chrono::milliseconds TerminalHost::IdleTimeout() const {
  if (!decoder_->Pending()) return kIdleWait;
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pendingSince_);
  return std::clamp(kEscapeWait - waited, std::chrono::milliseconds(0), kIdleWait);
}

bool TerminalHost::ReadInput(std::chrono::milliseconds timeout) {
  const int fd = session_->InputDescriptor();
  pollfd watch{fd, POLLIN, 0};
  bool fed = false;
  if (::poll(&watch, 1, static_cast<int>(timeout.count())) > 0) {
    char buffer[4096];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    if (length > 0) {
      decoder_->Feed(std::string_view(buffer, static_cast<size_t>(length)));
      fed = true;
    } else if (length == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputEnded_ = true;
    }
  }
  events_.clear();
  if (fed) {
    decoder_->Decode(events_);
    if (decoder_->Pending()) pendingSince_ = Clock::now();
  } else if (decoder_->Pending() && Clock::now() - pendingSince_ >= kEscapeWait) {
    decoder_->Expire(events_);
  }
  Deliver(events_);
  return !events_.empty();
}

void TerminalHost::Deliver(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::Key) {
      keyboard_->Push(event.key);
      continue;
    }
    const MouseReport& report = event.mouse;
    if (havePointer_) {
      mouse_->AddMotion((report.column - pointerColumn_) * kUnitsPerColumn,
                        (report.row - pointerRow_) * kUnitsPerRow);
    }
    havePointer_ = true;
    pointerColumn_ = report.column;
    pointerRow_ = report.row;
    mouse_->SetButtons(report.left, report.right);
    mouse_->SetPosition((report.column - 1) * kPositionPerCell,
                        (report.row - 1) * kPositionPerCell);
  }
}

}  // namespace qm
