// Terminal bytes in, PC keys out: the key table through libtermkey, as the terminal host feeds
// it. Each case feeds bytes and lets the Esc wait run out, as the host would after 25 ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/input_decoder.h"

namespace qm {
namespace {

using namespace std::string_literals;

// A BIOS key as a KeyCode: the character, or the scan code times 256.
int KeyCodeOf(const BiosKey& key) {
  // A character of 0 marks a key known only by its scan code. The cast to int16_t wraps scan codes
  // from 128 up to negative numbers: 132 * 256 is 33792, which becomes -31744, the value the
  // Ctrl+PgUp case expects.
  return key.character != 0 ? key.character : static_cast<int16_t>(key.scanCode << 8);
}

// Runs one burst of input to its end and returns only the key codes; mouse events are dropped. The
// decoder belongs to the caller and keeps its state, so a call can finish a sequence that an
// earlier Feed began.
std::vector<int> Decode(InputDecoder& decoder, const std::string& bytes) {
  std::vector<InputEvent> events;
  decoder.Feed(bytes);
  decoder.Decode(events);
  // Expire stands for the end of the Esc wait. It appends to the same vector, so a key it releases
  // comes after those already decoded.
  if (decoder.Pending()) decoder.Expire(events);
  std::vector<int> codes;
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::Key) codes.push_back(KeyCodeOf(event.key));
  }
  return codes;
}

// Wraps as KeyCodeOf does, so expected and decoded codes compare equal: Scan(75) is 19200, but
// Scan(133) is 34048 - 65536 = -31488.
constexpr int Scan(int scanCode) { return static_cast<int16_t>(scanCode << 8); }

struct KeyCase {
  const char* what;
  // A std::string rather than a char pointer, because the Ctrl+2 case is a single zero byte: with
  // its s suffix the literal keeps that byte, where a plain one would give an empty string.
  std::string bytes;
  // Left empty where the bytes must give no key at all, as for a terminal's reply.
  std::vector<int> keyCodes;
};

// Some literals are split, as in "\x1b" "1", because a hex escape takes in every hex digit that
// follows it. Cursor keys and Home and End appear in both their forms, with [ and with O or with a
// number and ~.
const KeyCase kKeyCases[] = {
    {"letters and digits", "aZ7 ", {'a', 'Z', '7', ' '}},
    {"Enter", "\r", {13}},
    {"keypad Enter", "\x1bOM", {13}},
    {"a lone Esc after the wait", "\x1b", {27}},
    {"Backspace as DEL", "\x7f", {8}},
    {"Backspace as Ctrl+H", "\x08", {8}},
    {"Tab", "\t", {9}},
    {"Shift+Tab", "\x1b[Z", {Scan(15)}},
    {"Ctrl+A and Ctrl+Z", "\x01\x1a", {1, 26}},
    {"Ctrl+2 gives the character 0, reported as scan code 3", "\0"s, {768}},
    {"cursor keys", "\x1b[A\x1bOB\x1b[D\x1b[C", {18432, 20480, Scan(75), Scan(77)}},
    {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {Scan(71), Scan(79), Scan(71), Scan(79)}},
    {"PgUp and PgDn", "\x1b[5~\x1b[6~", {Scan(73), Scan(81)}},
    {"Ins and Del", "\x1b[2~\x1b[3~", {Scan(82), Scan(83)}},
    {"F1", "\x1bOP", {15104}},
    {"F10", "\x1b[21~", {Scan(68)}},
    {"F11 and F12", "\x1b[23~\x1b[24~", {Scan(133), Scan(134)}},
    {"Shift+F1", "\x1b[1;2P", {Scan(84)}},
    {"Ctrl+F12", "\x1b[24;5~", {Scan(138)}},
    {"Alt+F1", "\x1b[1;3P", {Scan(104)}},
    {"Ctrl+PgUp: scan code 132 is negative", "\x1b[5;5~", {-31744}},
    {"Ctrl+Left", "\x1b[1;5D", {Scan(115)}},
    {"Alt+X", "\x1bx", {11520}},
    {"Alt+Shift+X", "\x1bX", {11520}},
    {"Alt+1", "\x1b" "1", {Scan(120)}},
    {"UTF-8 to code page 437", "\xc3\xa9\xc2\xa3\xe2\x94\x82", {130, 156, 179}},
    {"a character code page 437 lacks is ignored", "\xe2\x82\xac" "a", {'a'}},
    {"unknown CSI sequence swallowed whole", "\x1b[99~a", {'a'}},
    {"terminal reply swallowed", "\x1b[?1;2c", {}},
    {"unknown SS3 sequence swallowed whole", "\x1bOz" "b", {'b'}},
    {"a modifier the PC lacks (Meta)", "\x1b[1;9A", {}},
    {"Ctrl+Alt+A", "\x1b\x01", {}},
    {"two quick Esc presses", "\x1b\x1b", {27, 27}},
    {"keys in the order typed", "ab\r\x1b[A", {'a', 'b', 13, 18432}},
};

TEST(KeyTableTest, TerminalBytesGiveBiosKeys) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    // One decoder serves every row for a terminal type, so state left behind by one case would
    // show up as a failure in the next.
    InputDecoder decoder(term, true);
    ASSERT_TRUE(decoder.Valid()) << term;
    for (const KeyCase& c : kKeyCases) {
      SCOPED_TRACE(std::string(term) + ": " + c.what);
      EXPECT_EQ(Decode(decoder, c.bytes), c.keyCodes);
    }
  }
}

// Calls the decoder directly, since the Decode helper would expire the lone Esc at once and report
// it as a key.
TEST(KeyTableTest, EscWaitsForTheRestOfASequence) {
  InputDecoder decoder("xterm-256color", true);
  std::vector<InputEvent> events;
  decoder.Feed("\x1b");
  decoder.Decode(events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(decoder.Pending());
  // The rest arrives before the wait is over: one Up, no Esc.
  decoder.Feed("[A");
  // The Esc held from the first Feed joins these two bytes, giving 72 * 256 = 18432.
  decoder.Decode(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(KeyCodeOf(events[0].key), 18432);
  EXPECT_FALSE(decoder.Pending());
}

// All 3001 keys arrive in a single Feed. The letters repeat every 26, so a lost or swapped key
// shows up at its index, and the closing Up checks that an escape sequence survives at the very
// end.
TEST(KeyTableTest, APasteLongerThanTheBufferLosesNoKey) {
  InputDecoder decoder("xterm-256color", true);
  std::string paste;
  for (int i = 0; i < 3000; ++i) paste += static_cast<char>('a' + i % 26);
  paste += "\x1b[A";
  const std::vector<int> codes = Decode(decoder, paste);
  // Must be an ASSERT: the loop below indexes codes up to 2999 and would read out of bounds on a
  // short result.
  ASSERT_EQ(codes.size(), 3001u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(codes[i], 'a' + i % 26) << i;
  EXPECT_EQ(codes.back(), 18432);
}

// With false as the second argument, byte 0xE9 is a whole character, é, which is 130 in code page
// 437. As UTF-8 it would only begin a longer one.
TEST(KeyTableTest, ByteInputTakesLatin1) {
  InputDecoder decoder("xterm-256color", false);
  EXPECT_EQ(Decode(decoder, "\xe9" "a"), (std::vector<int>{130, 'a'}));
}

struct MouseCase {
  const char* what;
  std::string bytes;
  MouseReport report;
};

// In SGR reports the final M is a press or motion and m a release, and 32 added to the button
// marks motion. Old-style reports add 32 to each value: in " #$" the bytes 32, 35 and 36 mean
// button 0, column 3, row 4.
TEST(KeyTableTest, MouseReportsGivePointerAndButtons) {
  const MouseCase cases[] = {
      {"left press (SGR)", "\x1b[<0;5;7M", {5, 7, true, false}},
      {"left drag", "\x1b[<32;6;8M", {6, 8, true, false}},
      {"left release", "\x1b[<0;6;8m", {6, 8, false, false}},
      {"right press", "\x1b[<2;1;1M", {1, 1, false, true}},
      {"motion with no button held", "\x1b[<35;70;25M", {70, 25, false, false}},
      {"wheel leaves buttons alone", "\x1b[<64;3;3M", {3, 3, false, false}},
      {"a column past 223", "\x1b[<35;300;2M", {300, 2, false, false}},
      {"old-style press", "\x1b[M #$", {3, 4, true, false}},
      {"old-style release", "\x1b[M##$", {3, 4, false, false}},
  };
  for (const char* term : {"xterm-256color", "xterm"}) {
    InputDecoder decoder(term, true);
    for (const MouseCase& c : cases) {
      SCOPED_TRACE(std::string(term) + ": " + c.what);
      std::vector<InputEvent> events;
      decoder.Feed(c.bytes);
      decoder.Decode(events);
      // Expire is not called here, so a complete report has to be delivered without any wait.
      EXPECT_FALSE(decoder.Pending());
      ASSERT_EQ(events.size(), 1u);
      ASSERT_EQ(events[0].kind, InputEvent::Kind::Mouse);
      const MouseReport& got = events[0].mouse;
      EXPECT_EQ(got.column, c.report.column);
      EXPECT_EQ(got.row, c.report.row);
      EXPECT_EQ(got.left, c.report.left);
      EXPECT_EQ(got.right, c.report.right);
    }
  }
}


// libtermkey reads past its handler table for a CSI sequence with intermediate bytes; such
// sequences never carry a key, so they are swallowed and the keys around them survive.
TEST(KeyTableTest, SequencesWithIntermediateBytesAreSwallowedWhole) {
  struct Case {
    const char* what;
    bool utf8;
    std::string bytes;
    std::vector<int> codes;
  };
  // Each row must give the same codes whether fed whole or in pieces. In the held escape row the
  // first Esc is a key of its own, the second opens the swallowed sequence, and the later "[(R"
  // must stay plain characters instead of joining an Esc.
  const Case cases[] = {
      {"ESC [ . Q", true, "a\x1b[.Qb", {'a', 'b'}},
      {"parameters, then ! and a final byte", true, "\x1b[1$;!Qx", {'x'}},
      {"eight-bit CSI", false, "\x9b.Qz", {'z'}},
      {"0x9B inside a UTF-8 character is no CSI", true, "\xc3\xa9\xc2\x9b" "q", {130, 'q'}},
      {"0x9B after a byte that starts no character", true, "\xff\x9b#Qw", {'w'}},
      {"an escape ends an unfinished character", true, "\xe3\x1b[A\x9b.Qv", {18432, 'v'}},
      {"DEL ends a sequence, as for libtermkey", false, "\x1b[\x7f\x1b[+Au", {'u'}},
      {"an escape held before a swallowed sequence", false, "\x1b\x1b[(R[(Rt",
       {27, '[', '(', 'R', 't'}},
      {"an X10 mouse report's raw bytes are no sequence", true, "\x1b[M\x1b[\x04\x1b[+As",
       {'s'}},
      {"an initial byte other than an SGR report's", true, "\x1b[?A\x1b[>1;2Qr", {'r'}},
      {"seventeen parameters", true, "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17Aq", {'q'}},
      {"a parameter too long for libtermkey's arithmetic", true, "\x1b[9657191965719196571up",
       {'p'}},
      {"an ordinary key after it", true, "\x1b[/Z\x1b[A", {18432}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputDecoder whole("xterm-256color", c.utf8);
    EXPECT_EQ(Decode(whole, c.bytes), c.codes);
    // Byte by byte, as a slow line delivers them: what libtermkey still holds must not join
    // the bytes after a swallowed sequence into a new one.
    InputDecoder pieces("xterm-256color", c.utf8);
    std::vector<InputEvent> events;
    for (char b : c.bytes) {
      pieces.Feed(std::string(1, b));
      pieces.Decode(events);
    }
    // Expire runs once, after the last byte, so the wait never runs out between two bytes of a
    // sequence.
    pieces.Expire(events);
    std::vector<int> codes;
    for (const InputEvent& event : events) {
      if (event.kind == InputEvent::Kind::Key) codes.push_back(KeyCodeOf(event.key));
    }
    EXPECT_EQ(codes, c.codes);
  }

  // The end of such a sequence may come in a later read.
  InputDecoder decoder("xterm-256color", true);
  std::vector<InputEvent> events;
  // The space is an intermediate byte, so the sequence still lacks its final byte and must stay
  // pending. The Q fed below ends it, and only k is left as a key.
  decoder.Feed("\x1b[1;2 ");
  decoder.Decode(events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Decode(decoder, "Qk"), (std::vector<int>{'k'}));
}

}  // namespace
}  // namespace qm
