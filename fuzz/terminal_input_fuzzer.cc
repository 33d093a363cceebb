// Fuzzes the terminal input decoder over arbitrary byte streams: whatever a terminal (or a line
// noise burst) sends must decode into keys and mouse reports without a crash, a hang or a leak.
// The first byte picks the terminal and splits the input into chunks, as bytes arrive over
// several reads, and whether mouse reports are bounded by an 80 x 25 terminal; the keys and
// reports must be the same as from the whole input in one read,
// and nothing may stay pending once the wait is over.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/input_decoder.h"

namespace {

bool Same(const std::vector<qm::InputEvent>& a, const std::vector<qm::InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind) return false;
    if (a[i].kind == qm::InputEvent::Kind::Key) {
      if (a[i].key.character != b[i].key.character || a[i].key.scanCode != b[i].key.scanCode) {
        return false;
      }
    } else {
      const qm::MouseReport& x = a[i].mouse;
      const qm::MouseReport& y = b[i].mouse;
      if (x.column != y.column || x.row != y.row || x.left != y.left || x.right != y.right) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kTerminals[] = {"xterm-256color", "screen", "linux"};
  const char* terminal = kTerminals[data[0] % 3];
  const bool utf8 = (data[0] & 0x80) != 0;
  const size_t chunk = 1 + data[0] % 16;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const bool bounded = (data[0] & 0x40) != 0;
  auto bound = [&](qm::InputDecoder& decoder) {
    if (bounded) decoder.SetScreenSize(25, 80);
  };

  qm::InputDecoder whole(terminal, utf8);
  bound(whole);
  std::vector<qm::InputEvent> wholeEvents;
  whole.Feed(bytes);
  whole.Decode(wholeEvents);
  whole.Expire(wholeEvents);

  qm::InputDecoder pieces(terminal, utf8);
  bound(pieces);
  std::vector<qm::InputEvent> pieceEvents;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    pieces.Feed(bytes.substr(at, chunk));
    pieces.Decode(pieceEvents);
  }
  pieces.Expire(pieceEvents);

  if (whole.Pending() || pieces.Pending() || !Same(wholeEvents, pieceEvents)) __builtin_trap();
  for (const qm::InputEvent& event : wholeEvents) {
    if (bounded && event.kind == qm::InputEvent::Kind::Mouse &&
        (event.mouse.row > 25 || event.mouse.column > 80)) {
      __builtin_trap();
    }
  }
  return 0;
}
