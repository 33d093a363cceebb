#include "host/terminal/csi_guard.h"

namespace qm {

namespace {

constexpr char kEscape = '\x1b';
constexpr unsigned char kEightBitCsi = 0x9B;
// A sequence that runs this long without a final byte is line noise, not a report.
constexpr size_t kLongestSequence = 64;
// libtermkey keeps 16 parameters and writes one more after the 16th separator.
constexpr int kMostSeparators = 15;
constexpr int kX10ReportBytes = 3;
// libtermkey adds up a parameter's digits in a long without a check: a long run of them turns
// negative. Keys and reports use a few digits (a code point has at most seven).
constexpr int kLongestParameter = 7;

// libtermkey ends a CSI sequence at any byte from 0x40 to 0x7F (DEL included).
bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7F; }
bool IsIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool IsInitial(unsigned char b) { return b >= '<' && b <= '?'; }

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

bool CsiGuard::Admit() {
  const size_t introducer = held_[0] == kEscape ? 2 : 1;
  const std::string_view body =
      std::string_view(held_).substr(introducer, held_.size() - introducer - 1);
  const auto final = static_cast<unsigned char>(held_.back());

  bool initial = false;
  int separators = 0;
  int parameters = 0;  // counted as libtermkey counts them
  bool present = false;
  int digits = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    const auto b = static_cast<unsigned char>(body[i]);
    if (IsIntermediate(b)) return false;
    if (i == 0 && IsInitial(b)) {
      initial = true;
    } else if (b >= '0' && b <= '9') {
      present = true;
      if (++digits > kLongestParameter) return false;
    } else if (b == ';') {
      ++separators;
      ++parameters;
      present = false;
      digits = 0;
    }
  }
  if (present) ++parameters;
  if (separators > kMostSeparators) return false;
  if (initial) return body[0] == '<' && (final == 'M' || final == 'm');
  if (final == 'M' && parameters < 3) rawBytes_ = kX10ReportBytes;
  return true;
}

size_t CsiGuard::Filter(std::string_view bytes, std::string& out, bool& swallowed) {
  swallowed = false;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    const auto b = static_cast<unsigned char>(c);
    if (rawBytes_ > 0) {
      --rawBytes_;
      out.push_back(c);
      continue;
    }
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
        const bool admitted = Admit();
        if (admitted) out += held_;
        held_.clear();
        if (!admitted) {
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
      utf8ContinuationBytes_ = insideCharacter ? utf8ContinuationBytes_ - 1
                                               : Utf8ContinuationBytes(b);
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
