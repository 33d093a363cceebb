// Terminal input bytes to PC keys and mouse reports. The key sequences (the key table's common
// ones and terminfo's for the terminal at hand) are matched longest-first in one search tree;
// mouse reports, typed text and the framing of control sequences have their own small parsers
// here. A control sequence the decoder does not know is swallowed whole, whatever its length,
// so no part of it arrives as keys. The decoder never reads the terminal and never looks at
// the clock: the host feeds it bytes and says when the wait for the rest of a sequence is over,
// so tests drive it directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/key_table.h"
#include "host/terminal/key_tree.h"
#include "platform/keyboard.h"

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
  // terminalName picks the terminfo entry for the key sequences the common ones leave out;
  // utf8 says whether typed text arrives as UTF-8 (else each byte is one Latin-1 character).
  InputDecoder(const std::string& terminalName, bool utf8);

  // Decodes what the bytes complete at once; the keys and reports wait for Decode.
  void Feed(std::string_view bytes);
  // Appends the keys and mouse reports that the bytes fed so far complete. Bytes that may begin
  // a longer sequence (a lone Esc above all) stay pending.
  void Decode(std::vector<InputEvent>& out);
  bool Pending() const { return !held_.empty() || swallowing_; }
  // The wait for more is over: what is pending is taken as it stands (a lone Esc is Esc, an
  // unfinished sequence is dropped).
  void Expire(std::vector<InputEvent>& out);
  // The terminal's size: a mouse report at a cell outside it is line noise and dropped whole
  // (the buttons stay as they were). Until it is set, any cell a report can name is taken.
  void SetScreenSize(int rows, int columns);

  // A control sequence that runs this long without its final byte is no key or report: it is
  // swallowed from there on without being kept.
  static constexpr size_t kLongestSequence = 32;
  // The bytes kept while they wait for the rest of their sequence: never more than
  // kLongestSequence and an Esc before it, however long a sequence runs.
  size_t HeldBytes() const { return held_.size(); }

 private:
  struct Step;
  struct Mouse;

  // What the bytes at the start of input are: a key, a report, bytes to drop, or not known yet.
  // altAllowed is false for what follows an Esc taken as Alt.
  Step Next(std::string_view input, bool expired, bool altAllowed) const;
  Step EscapeSequence(std::string_view input, bool expired, bool altAllowed) const;
  Step ControlSequence(std::string_view input, bool expired, bool altAllowed) const;
  Step Character(std::string_view input, bool expired) const;
  void Run(bool expired);
  // Built once per terminal name and kept for the process.
  static const KeyTree& KeyTreeFor(const std::string& terminalName);
  void Report(const Mouse& mouse);

  const KeyTree& tree_;
  bool utf8_;
  std::string held_;         // the start of a key or sequence whose end has not arrived yet
  bool swallowing_ = false;  // inside a sequence too long to keep
  std::vector<InputEvent> ready_;
  bool left_ = false;
  bool right_ = false;
  int rows_ = 0;  // 0: not known
  int columns_ = 0;
};

}  // namespace qm
