// Terminal input bytes to PC keys and mouse reports, through libtermkey (which swallows escape
// sequences it does not know, where a curses decoder would turn them into stray keys). The
// decoder never reads the terminal and never looks at the clock: the host feeds it bytes and
// says when the wait for the rest of an escape sequence is over, so tests drive it directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/csi_guard.h"
#include "platform/keyboard.h"

struct TermKey;

namespace qm {

// The pointer after a mouse report: its cell (1-based) and which buttons are held.
struct MouseReport {
  int column = 1;
  int row = 1;
  bool left = false;
  bool right = false;
};

struct InputEvent {
  enum class Kind { Key, Mouse } kind;
  BiosKey key{};
  MouseReport mouse{};
};

class InputDecoder {
 public:
  // terminalName picks the terminfo entry for the key sequences; utf8 says whether typed text
  // arrives as UTF-8 (else each byte is taken as one Latin-1 character).
  InputDecoder(const char* terminalName, bool utf8);
  ~InputDecoder();
  InputDecoder(const InputDecoder&) = delete;
  InputDecoder& operator=(const InputDecoder&) = delete;

  bool Valid() const { return termkey_ != nullptr; }

  void Feed(std::string_view bytes);
  // Appends the keys and mouse reports that the bytes fed so far complete. Bytes that may begin
  // a longer sequence (a lone Esc above all) stay pending.
  void Decode(std::vector<InputEvent>& out);
  bool Pending() const { return pending_ || guard_.Holding(); }
  // The wait for more is over: what is pending is taken as it stands (a lone Esc is Esc).
  void Expire(std::vector<InputEvent>& out);

 private:
  void Push(std::string_view bytes);
  void Take(bool force, std::vector<InputEvent>& out);

  TermKey* termkey_ = nullptr;
  std::vector<InputEvent> early_;  // decoded while feeding, when the buffer ran full
  bool pending_ = false;
  CsiGuard guard_;
  std::string guarded_;  // bytes the guard let through, reused
  bool left_ = false;
  bool right_ = false;
};

}  // namespace qm
