// A filter in front of libtermkey for control sequences that crash it. libtermkey 0.22 picks
// its handler for a CSI sequence from a 64-entry table by the final byte, with any intermediate
// bytes (0x20-0x2F) still folded into the index, and so reads past the table: "ESC [ . Q" is
// enough to crash it. No key or mouse report carries intermediate bytes, so such sequences are
// swallowed here whole before libtermkey sees them; every other byte passes unchanged.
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
  // it cannot reach the faulty table).
  void Release(std::string& out);
  bool Holding() const { return !held_.empty(); }

 private:
  bool utf8_;
  std::string held_;            // ESC, or a CSI sequence without its final byte yet
  int utf8ContinuationBytes_ = 0;
};

}  // namespace qm
