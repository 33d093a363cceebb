// A filter in front of libtermkey for the control sequences that break it. libtermkey 0.22
// folds a CSI sequence's intermediate bytes (0x20-0x2F) and its initial byte ('<' to '?') into
// the number it then uses, unchecked, as an index into its key tables: "ESC [ . Q" reads far
// past them and crashes, "ESC [ ? A" reads garbage. Its parameter array overflows at the 17th
// parameter, and a parameter of twenty digits overflows into a negative number. No key or
// mouse report this program asks for looks like that: keys have no initial or intermediate
// byte and few, short parameters, and the one initial byte in use is the '<' of an SGR mouse
// report (CSI < b;x;y M or m). Every other such sequence is swallowed here whole; all other
// bytes pass unchanged. To agree with libtermkey on where a sequence starts and ends, the
// filter reads the stream as libtermkey does: ESC [ or the 8-bit CSI 0x9B (not inside a UTF-8
// character), a final byte from 0x40 to 0x7F, and the three raw bytes that follow an X10 mouse
// report (CSI M with fewer than three parameters).
#pragma once

#include <string>
#include <string_view>

namespace qm {

class CsiGuard {
 public:
  explicit CsiGuard(bool utf8) : utf8_(utf8) {}

  // Appends to out the bytes that may go on, and returns how many bytes of the input it took.
  // The start of a sequence whose end has not arrived yet is held back. It stops right after a
  // sequence it swallowed and sets swallowed: the caller must then have libtermkey finish what
  // it holds before more bytes go on, or those would join the bytes before the swallowed
  // sequence into a new one ("ESC" + swallowed + "[(R").
  size_t Filter(std::string_view bytes, std::string& out, bool& swallowed);
  // The wait for the rest is over: what is held goes on as it stands (without its final byte
  // libtermkey takes it apart as Alt+[ and characters).
  void Release(std::string& out);
  bool Holding() const { return !held_.empty(); }

 private:
  // A complete sequence in held_: true when libtermkey may see it. Notes an X10 mouse report's
  // raw bytes.
  bool Admit();

  bool utf8_;
  std::string held_;  // ESC, or a CSI sequence without its final byte yet
  int utf8ContinuationBytes_ = 0;
  int rawBytes_ = 0;  // of an X10 mouse report, still to pass unread
};

}  // namespace qm
