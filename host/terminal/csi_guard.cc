#include "host/terminal/csi_guard.h"

namespace qm {

namespace {

constexpr char kEscape = '\x1b';
constexpr unsigned char kEightBitCsi = 0x9B;
// A sequence that runs this long without a final byte is line noise, not a report.
constexpr size_t kLongestSequence = 64;

// libtermkey ends a CSI sequence at any byte from 0x40 to 0x7F (DEL included).
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }

// How many continuation bytes libtermkey expects after a lead byte: it knows the long forms of
// up to six bytes, and takes 0xFE and 0xFF (and a stray continuation byte) as one bad byte.
int Utf8ContinuationBytes(unsigned char lead) {
  if (lead < 0xC0 || lead >= 0xFE) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  return 5;
}

}  // namespace

size_t CsiGuard::Filter(std::string_view bytes, std::string& out, bool& swallowed) {
  swallowed = false;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    const auto b = static_cast<unsigned char>(c);
    if (held_ == std::string_view("\x1b")) {
      if (c == '[') {
        held_.push_back(c);
        continue;
      }
      out += held_;
      held_.clear();
    } else if (!held_.empty()) {
      held_.push_back(c);
      if (IsFinal(b)) {
        // Past the introducer (ESC [ or the 8-bit CSI), does any byte say "intermediate"?
        const size_t body = held_[0] == kEscape ? 2 : 1;
        bool intermediate = false;
        for (size_t i = body; i < held_.size(); ++i) {
          intermediate = intermediate || IsIntermediate(static_cast<unsigned char>(held_[i]));
        }
        const bool swallow = intermediate;
        if (!swallow) out += held_;
        held_.clear();
        if (swallow) {
          swallowed = true;
          return at + 1;
        }
      } else if (held_.size() > kLongestSequence) {
        held_.clear();
        swallowed = true;
        return at + 1;
      }
      continue;
    }

    // An escape or a CSI also ends a character left unfinished, as it does for libtermkey.
    if (c == kEscape) {
      held_.push_back(c);
      utf8ContinuationBytes_ = 0;
      continue;
    }
    // In UTF-8 a 0x9B inside a character is a continuation byte, not a CSI.
    const bool insideCharacter = utf8_ && utf8ContinuationBytes_ > 0 && (b & 0xC0) == 0x80;
    if (b == kEightBitCsi && !insideCharacter) {
      held_.push_back(c);
      utf8ContinuationBytes_ = 0;
      continue;
    }
    if (utf8_) {
      if (insideCharacter) {
        --utf8ContinuationBytes_;
      } else {
        utf8ContinuationBytes_ = Utf8ContinuationBytes(b);
      }
    }
    out.push_back(c);
  }
  return bytes.size();
}

void CsiGuard::Release(std::string& out) {
  out += held_;
  held_.clear();
}

}  // namespace qm
