// Fuzzes the terminal input decoder over arbitrary byte streams: whatever a terminal (or a line
// noise burst) sends must decode into keys and mouse reports without a crash, a hang or a leak.
// The first byte splits the input into chunks, as bytes arrive over several reads.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kTerminals[] = {"xterm-256color", "screen", "linux"};
  const size_t chunk = 1 + data[0] % 16;
  qm::InputDecoder decoder(kTerminals[data[0] % 3], (data[0] & 0x80) != 0);
  if (!decoder.Valid()) return 0;
  std::vector<qm::InputEvent> events;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    decoder.Feed(bytes.substr(at, chunk));
    decoder.Decode(events);
    if (events.size() > 4096) events.clear();
  }
  decoder.Expire(events);
  return 0;
}
