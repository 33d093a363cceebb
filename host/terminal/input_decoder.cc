// How the bytes are read, from the first one not yet taken:
// - ESC starts a key sequence, looked up in the tree. While the bytes could still grow into a
//   longer sequence they wait; after the wait the longest sequence found counts.
// - A control sequence the tree does not hold is framed as ECMA-48 frames it: ESC [ (or the
//   8-bit CSI) or ESC O, parameter and intermediate bytes (0x20-0x3F), and a final byte
//   (0x40-0x7F; DEL too, as line noise sends it). Mouse reports are such sequences; any other is
//   swallowed whole. A byte no sequence holds (a control character, ESC, a byte above 0x7F)
//   ends an unfinished one, which is swallowed, and is read afresh.
// - ESC before anything else is Alt with the key that follows; ESC before a report or a
//   swallowed sequence is an Esc press of its own.
// - Other bytes are control keys and typed text (UTF-8, or one Latin-1 character a byte).
// Every decision depends on the bytes alone, never on how they were split into reads.
#include "host/terminal/input_decoder.h"

#include <map>
#include <mutex>

#include "host/terminal/terminfo_keys.h"

namespace qm {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kEightBitCsi = 0x9B;
// An X10 mouse report: CSI M, then the button, the column and the row, each plus 32, as raw
// bytes.
constexpr size_t kX10ReportLength = 6;
constexpr int kX10Offset = 32;
// SGR mouse report numbers beyond this are line noise (a column of 10,000 cells).
constexpr int kLargestMouseNumber = 9999;

bool IsFinal(unsigned char b) { return b >= 0x40 && b <= 0x7F; }
bool InsideSequence(unsigned char b) { return b >= 0x20 && b <= 0x3F; }

TerminalKey Typed(char32_t c) { return {KeyName::Character, c, 0, 0}; }

// The continuation bytes a UTF-8 lead byte announces; -1 for a byte that starts no character.
int ContinuationBytes(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

// Three numbers, "button;column;row", each at most kLargestMouseNumber; column and row from 1.
bool ParseSgrNumbers(std::string_view text, int (&numbers)[3]) {
  int count = 0;
  int value = -1;
  for (const char c : text) {
    if (c == ';') {
      if (value < 0 || count == 2) return false;
      numbers[count++] = value;
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > kLargestMouseNumber) return false;
    } else {
      return false;
    }
  }
  if (value < 0 || count != 2) return false;
  numbers[2] = value;
  return numbers[1] >= 1 && numbers[2] >= 1;
}

}  // namespace

struct InputDecoder::Mouse {
  int code = 0;  // the button and the modifiers, as xterm numbers them
  int column = 1;
  int row = 1;
  bool released = false;  // an SGR report ending in 'm'
};

struct InputDecoder::Step {
  enum class Kind {
    NeedMore,  // the bytes may begin something longer: wait for more
    Key,
    Mouse,
    Drop,      // length bytes that are no key: swallowed
    Overlong,  // a sequence too long to keep: swallow length bytes and the rest of it
  } kind;
  size_t length = 0;
  TerminalKey key{};
  Mouse mouse{};

  static Step NeedMore() { return {Kind::NeedMore}; }
  static Step KeyOf(TerminalKey key, size_t length) { return {Kind::Key, length, key}; }
  static Step MouseOf(Mouse mouse, size_t length) { return {Kind::Mouse, length, {}, mouse}; }
  static Step Drop(size_t length) { return {Kind::Drop, length}; }
  static Step Overlong(size_t length) { return {Kind::Overlong, length}; }
};

InputDecoder::InputDecoder(const std::string& terminalName, bool utf8)
    : tree_(KeyTreeFor(terminalName)), utf8_(utf8) {}

const KeyTree& InputDecoder::KeyTreeFor(const std::string& terminalName) {
  static std::mutex mutex;
  static std::map<std::string, KeyTree> trees;
  std::lock_guard lock(mutex);
  auto [found, added] = trees.try_emplace(terminalName);
  if (added) {
    KeyTree& tree = found->second;
    for (const KeySequence& sequence : CommonKeySequences()) tree.Add(sequence.bytes, sequence.key);
    // Where terminfo and the common sequences disagree, terminfo knows the terminal at hand.
    for (const KeySequence& sequence : TerminfoKeySequences(terminalName)) {
      tree.Add(sequence.bytes, sequence.key);
    }
  }
  return found->second;
}

void InputDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  Run(false);
}

void InputDecoder::Decode(std::vector<InputEvent>& out) {
  out.insert(out.end(), ready_.begin(), ready_.end());
  ready_.clear();
}

void InputDecoder::Expire(std::vector<InputEvent>& out) {
  Run(true);
  swallowing_ = false;
  Decode(out);
}

void InputDecoder::Run(bool expired) {
  const std::string_view input = held_;
  size_t at = 0;
  while (at < input.size()) {
    if (swallowing_) {
      const auto b = static_cast<unsigned char>(input[at]);
      if (InsideSequence(b) || IsFinal(b)) ++at;
      // The final byte ends the sequence; a byte no sequence holds ends it and is read afresh.
      if (!InsideSequence(b)) swallowing_ = false;
      continue;
    }
    const Step step = Next(input.substr(at), expired, true);
    if (step.kind == Step::Kind::NeedMore) break;
    at += step.length;
    switch (step.kind) {
      case Step::Kind::Key:
        for (const BiosKey& key : BiosKeysFor(step.key)) {
          ready_.push_back({InputEvent::Kind::Key, key});
        }
        break;
      case Step::Kind::Mouse:
        Report(step.mouse);
        break;
      case Step::Kind::Overlong:
        swallowing_ = true;
        break;
      case Step::Kind::NeedMore:
      case Step::Kind::Drop:
        break;
    }
  }
  held_.erase(0, at);
}

InputDecoder::Step InputDecoder::Next(std::string_view input, bool expired, bool altAllowed) const {
  const auto first = static_cast<unsigned char>(input[0]);
  if (first == kEscape) return EscapeSequence(input, expired, altAllowed);
  if (first == kEightBitCsi) {
    // Read as ESC [, one byte longer; no sequence or report is longer than this copy.
    std::string spelled = "\x1b[";
    spelled.append(input.substr(1, kLongestSequence + kX10ReportLength));
    Step step = EscapeSequence(spelled, expired, altAllowed);
    if (step.length > 0) --step.length;
    return step;
  }
  return Character(input, expired);
}

InputDecoder::Step InputDecoder::EscapeSequence(std::string_view input, bool expired,
                                                bool altAllowed) const {
  const KeyTree::Match match = tree_.Find(input);
  if (match.couldGrow && !expired) return Step::NeedMore();
  if (match.length > 0) {
    // rxvt ends some keys on an intermediate byte (CSI 2 $ is Shift+Ins). Such a key is one
    // only where the control sequence ends: not when the bytes after it go on as parameter,
    // intermediate or final bytes, as in CSI 2 $ ; ! Q.
    const bool controlSequence = input.size() > 1 && (input[1] == '[' || input[1] == 'O');
    const auto last = static_cast<unsigned char>(input[match.length - 1]);
    if (!controlSequence || !InsideSequence(last)) return Step::KeyOf(match.key, match.length);
    if (match.length == input.size()) {
      if (!expired) return Step::NeedMore();
      return Step::KeyOf(match.key, match.length);
    }
    const auto next = static_cast<unsigned char>(input[match.length]);
    if (!InsideSequence(next) && !IsFinal(next)) return Step::KeyOf(match.key, match.length);
  }
  const TerminalKey escape{KeyName::Escape};
  if (input.size() == 1) return expired ? Step::KeyOf(escape, 1) : Step::NeedMore();
  if (input[1] == '[' || input[1] == 'O') return ControlSequence(input, expired, altAllowed);
  if (!altAllowed) return Step::KeyOf(escape, 1);
  const Step after = Next(input.substr(1), expired, false);
  if (after.kind == Step::Kind::NeedMore) return after;
  if (after.kind != Step::Kind::Key) return Step::KeyOf(escape, 1);
  TerminalKey key = after.key;
  key.modifiers |= modifier::kAlt;
  return Step::KeyOf(key, 1 + after.length);
}

InputDecoder::Step InputDecoder::ControlSequence(std::string_view input, bool expired,
                                                 bool altAllowed) const {
  const bool csi = input[1] == '[';
  // The linux console's function keys, ESC [ [ and a letter, are one byte longer than the
  // framing says; those it has are in the tree.
  if (csi && input.size() > 2 && input[2] == '[') {
    if (input.size() == 3) return expired ? Step::Drop(3) : Step::NeedMore();
    const auto b = static_cast<unsigned char>(input[3]);
    return Step::Drop(b >= 0x20 && b < 0x80 ? 4 : 3);
  }
  for (size_t at = 2; at < input.size(); ++at) {
    if (at == kLongestSequence) return Step::Overlong(at);
    const auto b = static_cast<unsigned char>(input[at]);
    if (IsFinal(b)) {
      const std::string_view sequence = input.substr(0, at + 1);
      if (!csi) return Step::Drop(sequence.size());
      if (sequence == "\x1b[M") {
        // An X10 mouse report: its three raw bytes belong to it, whatever they are.
        if (input.size() < kX10ReportLength) {
          return expired ? Step::Drop(input.size()) : Step::NeedMore();
        }
        Mouse mouse;
        mouse.code = static_cast<unsigned char>(input[3]) - kX10Offset;
        mouse.column = static_cast<unsigned char>(input[4]) - kX10Offset;
        mouse.row = static_cast<unsigned char>(input[5]) - kX10Offset;
        if (mouse.code < 0 || mouse.column < 1 || mouse.row < 1) {
          return Step::Drop(kX10ReportLength);
        }
        return Step::MouseOf(mouse, kX10ReportLength);
      }
      const char final = sequence.back();
      if (sequence[2] == '<' && (final == 'M' || final == 'm')) {
        // An SGR mouse report: CSI < button ; column ; row, M for a press or motion, m for a
        // release.
        int numbers[3];
        if (ParseSgrNumbers(sequence.substr(3, sequence.size() - 4), numbers)) {
          return Step::MouseOf({numbers[0], numbers[1], numbers[2], final == 'm'}, sequence.size());
        }
      }
      return Step::Drop(sequence.size());
    }
    if (!InsideSequence(b)) return Step::Drop(at);
  }
  if (!expired) return Step::NeedMore();
  // ESC [ or ESC O alone, after the wait: Alt with the bracket or the letter.
  if (input.size() == 2 && altAllowed) {
    TerminalKey key = Typed(static_cast<unsigned char>(input[1]));
    key.modifiers = modifier::kAlt;
    return Step::KeyOf(key, 2);
  }
  return Step::Drop(input.size());
}

InputDecoder::Step InputDecoder::Character(std::string_view input, bool expired) const {
  const auto first = static_cast<unsigned char>(input[0]);
  if (first < 0x20 || first == 0x7F) return Step::KeyOf(ControlByteKey(first), 1);
  if (first < 0x80 || !utf8_) return Step::KeyOf(Typed(first), 1);
  const int continuation = ContinuationBytes(first);
  if (continuation < 0) return Step::Drop(1);
  char32_t c = first & (0x3F >> continuation);
  for (int i = 1; i <= continuation; ++i) {
    if (static_cast<size_t>(i) == input.size()) {
      return expired ? Step::Drop(input.size()) : Step::NeedMore();
    }
    const auto b = static_cast<unsigned char>(input[i]);
    // The second byte's range also rules out overlong forms, surrogates and code points
    // beyond U+10FFFF.
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    if (i == 1) {
      if (first == 0xE0) lowest = 0xA0;
      if (first == 0xED) highest = 0x9F;
      if (first == 0xF0) lowest = 0x90;
      if (first == 0xF4) highest = 0x8F;
    }
    // A broken character is dropped; the byte that broke it is read afresh.
    if (b < lowest || b > highest) return Step::Drop(static_cast<size_t>(i));
    c = (c << 6) | (b & 0x3F);
  }
  return Step::KeyOf(Typed(c), static_cast<size_t>(continuation) + 1);
}

void InputDecoder::SetScreenSize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
}

void InputDecoder::Report(const Mouse& mouse) {
  if ((rows_ > 0 && mouse.row > rows_) || (columns_ > 0 && mouse.column > columns_)) return;
  // Without the modifier bits (4, 8, 16) and the motion bit (32).
  const int button = mouse.code & ~0x3C;
  if (button == 3) {
    // A release that names no button, or motion with none held.
    left_ = right_ = false;
  } else if (button == 0) {
    left_ = !mouse.released;
  } else if (button == 2) {
    right_ = !mouse.released;
  }
  // The middle button and the wheel leave the buttons alone.
  InputEvent event{InputEvent::Kind::Mouse};
  event.mouse = {mouse.column, mouse.row, left_, right_};
  ready_.push_back(event);
}

}  // namespace qm
