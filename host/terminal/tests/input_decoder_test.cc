// Terminal bytes in, PC keys and mouse reports out: the input decoder as the terminal host feeds
// it. Each case feeds bytes and lets the Esc wait run out, as the host would after 25 ms; each
// is fed whole and byte by byte, as a slow line delivers it, with the same keys.
#include "host/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

using namespace std::string_literals;

// A BIOS key as a KeyCode: the character, or the scan code times 256.
int KeyCodeOf(const BiosKey& key) {
  return key.character != 0 ? key.character : static_cast<int16_t>(key.scanCode << 8);
}

std::vector<int> KeyCodes(const std::vector<InputEvent>& events) {
  std::vector<int> codes;
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::Key) codes.push_back(KeyCodeOf(event.key));
  }
  return codes;
}

std::vector<int> Decode(InputDecoder& decoder, const std::string& bytes) {
  std::vector<InputEvent> events;
  decoder.Feed(bytes);
  decoder.Decode(events);
  if (decoder.Pending()) decoder.Expire(events);
  return KeyCodes(events);
}

std::vector<int> DecodeByteByByte(InputDecoder& decoder, const std::string& bytes) {
  std::vector<InputEvent> events;
  for (char b : bytes) {
    decoder.Feed(std::string(1, b));
    decoder.Decode(events);
  }
  decoder.Expire(events);
  return KeyCodes(events);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

constexpr int Scan(int scanCode) { return static_cast<int16_t>(scanCode << 8); }

struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<int> keyCodes;
  bool utf8 = true;
};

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
    {"Ctrl+J", "\n", {10}},
    {"Ctrl+2 gives the character 0, reported as scan code 3", "\0"s, {768}},
    {"Ctrl with \\ ] ^ _", "\x1c\x1d\x1e\x1f", {28, 29, 30, 31}},
    {"cursor keys", "\x1b[A\x1bOB\x1b[D\x1b[C", {18432, 20480, Scan(75), Scan(77)}},
    {"Home and End", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {Scan(71), Scan(79), Scan(71), Scan(79)}},
    {"Home and End in application mode", "\x1bOH\x1bOF", {Scan(71), Scan(79)}},
    {"PgUp and PgDn", "\x1b[5~\x1b[6~", {Scan(73), Scan(81)}},
    {"Ins and Del", "\x1b[2~\x1b[3~", {Scan(82), Scan(83)}},
    {"F1", "\x1bOP", {15104}},
    {"F5, F6 and F9", "\x1b[15~\x1b[17~\x1b[20~", {Scan(63), Scan(64), Scan(67)}},
    {"F10", "\x1b[21~", {Scan(68)}},
    {"F11 and F12", "\x1b[23~\x1b[24~", {Scan(133), Scan(134)}},
    {"Shift+F1", "\x1b[1;2P", {Scan(84)}},
    {"Ctrl+F12", "\x1b[24;5~", {Scan(138)}},
    {"Alt+F1", "\x1b[1;3P", {Scan(104)}},
    {"Ctrl+Shift+F1 is Ctrl+F1", "\x1b[1;6P", {Scan(94)}},
    {"Ctrl+PgUp: scan code 132 is negative", "\x1b[5;5~", {-31744}},
    {"Ctrl+Left", "\x1b[1;5D", {Scan(115)}},
    {"Alt+Shift+Up is Alt+Up", "\x1b[1;4A", {Scan(152)}},
    {"Ctrl+Alt+Up has no PC code", "\x1b[1;7A", {}},
    {"Shift+F1 and Ctrl+Up in xterm's older SS3 forms", "\x1bO2P\x1bO5A", {Scan(84), Scan(141)}},
    {"VT220's F1 and F4", "\x1b[11~\x1b[14~", {Scan(59), Scan(62)}},
    {"the linux console's F1 and F5", "\x1b[[A\x1b[[E", {Scan(59), Scan(63)}},
    {"rxvt's Home and End", "\x1b[7~\x1b[8~", {Scan(71), Scan(79)}},
    {"rxvt's Shift+Up and Ctrl+Up", "\x1b[a\x1bOa", {Scan(72), Scan(141)}},
    {"rxvt's Ctrl+PgDn, Shift+Ins, Ctrl+Shift+Del",
     "\x1b[6^\x1b[2$\x1b[3@",
     {Scan(118), Scan(82), Scan(147)}},
    {"rxvt's Shift+Del alone, after the wait", "\x1b[3$", {Scan(83)}},
    {"rxvt's Alt+Up: Esc before the sequence", "\x1b\x1b[A", {Scan(152)}},
    {"the keypad in application mode", "\x1bOp\x1bOy\x1bOk", {'0', '9', '+'}},
    {"8-bit CSI",
     "\x9b"
     "A\x9b"
     "24~",
     {18432, Scan(134)}},
    {"8-bit CSI when typed text is Latin-1",
     "\x9b"
     "B",
     {20480},
     false},
    {"Alt+X", "\x1bx", {11520}},
    {"Alt+Shift+X", "\x1bX", {11520}},
    {"Alt+1",
     "\x1b"
     "1",
     {Scan(120)}},
    {"Alt+- and Alt+=", "\x1b-\x1b=", {Scan(130), Scan(131)}},
    {"Alt+Enter, Alt+Backspace and Alt+Tab",
     "\x1b\r\x1b\x7f\x1b\t",
     {Scan(28), Scan(14), Scan(165)}},
    {"Alt+Shift+O after the wait", "\x1bO", {Scan(24)}},
    {"Esc [ after the wait: Alt+[ has no PC code", "\x1b[", {}},
    {"UTF-8 to code page 437", "\xc3\xa9\xc2\xa3\xe2\x94\x82", {130, 156, 179}},
    {"a character code page 437 lacks is ignored",
     "\xe2\x82\xac"
     "a",
     {'a'}},
    {"an unfinished character after the wait is dropped", "\xe2\x94", {}},
    {"an overlong form and a surrogate are no characters",
     "\xc0\xaf"
     "x\xed\xa0\x80"
     "y",
     {'x', 'y'}},
    {"Latin-1 when typed text is not UTF-8",
     "\xe9"
     "a",
     {130, 'a'},
     false},
    {"unknown CSI sequence swallowed whole", "\x1b[99~a", {'a'}},
    {"terminal reply swallowed", "\x1b[?1;2c", {}},
    {"unknown SS3 sequence swallowed whole",
     "\x1bOz"
     "b",
     {'b'}},
    {"a modifier the PC lacks (Meta)", "\x1b[1;9A", {}},
    {"an unfinished sequence after the wait is dropped", "\x1b[1;5", {}},
    {"a control byte ends a sequence and counts", "\x1b[1;\r", {13}},
    {"an escape ends a sequence and starts one", "\x1b[1;\x1b[B", {20480}},
    {"Ctrl+Alt+A", "\x1b\x01", {}},
    {"two quick Esc presses", "\x1b\x1b", {27, 27}},
    {"keys in the order typed", "ab\r\x1b[A", {'a', 'b', 13, 18432}},
    // Sequences with intermediate or initial bytes carry no key: swallowed whole, the keys
    // around them survive.
    {"ESC [ . Q", "a\x1b[.Qb", {'a', 'b'}},
    {"parameters, then ! and a final byte", "\x1b[1$;!Qx", {'x'}},
    {"eight-bit CSI with an intermediate byte", "\x9b.Qz", {'z'}, false},
    {"0x9B inside a UTF-8 character is no CSI",
     "\xc3\xa9\xc2\x9b"
     "q",
     {130, 'q'}},
    {"0x9B after a byte that starts no character", "\xff\x9b#Qw", {'w'}},
    {"an escape ends an unfinished character", "\xe3\x1b[A\x9b.Qv", {18432, 'v'}},
    {"DEL ends a sequence", "\x1b[\x7f\x1b[+Au", {'u'}, false},
    {"an Esc before a swallowed sequence is an Esc",
     "\x1b\x1b[(R[(Rt",
     {27, '[', '(', 'R', 't'},
     false},
    {"an X10 mouse report's raw bytes are no sequence", "\x1b[M\x1b[\x04\x1b[+As", {'s'}},
    {"an initial byte other than an SGR report's", "\x1b[?A\x1b[>1;2Qr", {'r'}},
    {"seventeen parameters", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17Aq", {'q'}},
    {"a parameter of twenty digits", "\x1b[9657191965719196571up", {'p'}},
    {"an ordinary key after it", "\x1b[/Z\x1b[A", {18432}},
    // Longer than any key or report: the whole sequence goes, not only its first bytes. At the
    // list menu the tail of this one used to choose "0.  Return to System".
    {"a sequence of 83 bytes",
     "\x1b[" + Repeated("0;", 40) +
         "m"
         "b",
     {'b'}},
    {"an Esc before a long sequence", "\x1b\x1b[" + std::string(60, '1') + "~c", {27, 'c'}},
};

TEST(InputDecoderTest, TerminalBytesGiveBiosKeys) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    for (const KeyCase& c : kKeyCases) {
      SCOPED_TRACE(std::string(term) + ": " + c.what);
      InputDecoder whole(term, c.utf8);
      EXPECT_EQ(Decode(whole, c.bytes), c.keyCodes);
      InputDecoder pieces(term, c.utf8);
      EXPECT_EQ(DecodeByteByByte(pieces, c.bytes), c.keyCodes);
    }
  }
}

// The keys of a terminal the common sequences leave out come from its terminfo entry.
TEST(InputDecoderTest, TerminfoGivesTheTerminalsOwnKeys) {
  const struct {
    const char* term;
    std::string bytes;
    std::vector<int> keyCodes;
  } cases[] = {
      {"rxvt-unicode", "\x1b[25~", {Scan(84)}},  // kf13: Shift+F1
      {"xterm-256color", "\x1b[25~", {}},        // xterm names no key so
      {"cons25", "\x1b[M", {Scan(59)}},          // F1, where xterm has a mouse report
      {"vt52",
       "\x1b"
       "A",
       {Scan(72)}},  // Up, where xterm has Alt+A
      {"xterm-256color",
       "\x1b"
       "A",
       {Scan(30)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.bytes.substr(1));
    InputDecoder decoder(c.term, true);
    EXPECT_EQ(Decode(decoder, c.bytes), c.keyCodes);
  }
}

TEST(InputDecoderTest, EscWaitsForTheRestOfASequence) {
  InputDecoder decoder("xterm-256color", true);
  std::vector<InputEvent> events;
  decoder.Feed("\x1b");
  decoder.Decode(events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(decoder.Pending());
  // The rest arrives before the wait is over: one Up, no Esc.
  decoder.Feed("[A");
  decoder.Decode(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(KeyCodeOf(events[0].key), 18432);
  EXPECT_FALSE(decoder.Pending());

  // The end of an unknown sequence may come in a later read.
  events.clear();
  decoder.Feed("\x1b[1;2 ");
  decoder.Decode(events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Decode(decoder, "Qk"), (std::vector<int>{'k'}));
}

TEST(InputDecoderTest, APasteLongerThanTheBufferLosesNoKey) {
  InputDecoder decoder("xterm-256color", true);
  std::string paste;
  for (int i = 0; i < 3000; ++i) paste += static_cast<char>('a' + i % 26);
  paste += "\x1b[A";
  const std::vector<int> codes = Decode(decoder, paste);
  ASSERT_EQ(codes.size(), 3001u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(codes[i], 'a' + i % 26) << i;
  EXPECT_EQ(codes.back(), 18432);
}

// A sequence that never ends is swallowed as it comes, without being kept: a megabyte of it
// leaves no more than a sequence's length held, and the key after its final byte arrives.
TEST(InputDecoderTest, ANeverEndingSequenceIsSwallowedWithoutGrowing) {
  const struct {
    const char* what;
    std::string introducer;
  } kIntroducers[] = {{"ESC [", "\x1b["}, {"8-bit CSI", "\x9b"}, {"Esc, then ESC [", "\x1b\x1b["}};
  for (const auto& [what, introducer] : kIntroducers) {
    SCOPED_TRACE(what);
    InputDecoder decoder("xterm-256color", true);
    std::vector<InputEvent> events;
    decoder.Feed(introducer);
    const std::string chunk = std::string(4096, ';').replace(0, 1, "7");
    for (int i = 0; i < 256; ++i) {
      decoder.Feed(chunk);
      decoder.Decode(events);
      ASSERT_LE(decoder.HeldBytes(), InputDecoder::kLongestSequence + 1);
      ASSERT_TRUE(decoder.Pending());
    }
    decoder.Feed("~d");
    decoder.Decode(events);
    EXPECT_FALSE(decoder.Pending());
    std::vector<int> expected = {'d'};
    if (introducer == "\x1b\x1b[") expected.insert(expected.begin(), 27);
    EXPECT_EQ(KeyCodes(events), expected);
  }
  // The wait running out ends it: what follows later is keys again.
  InputDecoder decoder("xterm-256color", true);
  std::vector<InputEvent> events;
  decoder.Feed("\x1b[" + std::string(100, '5'));
  decoder.Expire(events);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Decode(decoder, "5"), (std::vector<int>{'5'}));
}

struct MouseCase {
  const char* what;
  std::string bytes;
  MouseReport report;
};

TEST(InputDecoderTest, MouseReportsGivePointerAndButtons) {
  const MouseCase cases[] = {
      {"left press (SGR)", "\x1b[<0;5;7M", {5, 7, true, false}},
      {"left drag", "\x1b[<32;6;8M", {6, 8, true, false}},
      {"left release", "\x1b[<0;6;8m", {6, 8, false, false}},
      {"right press", "\x1b[<2;1;1M", {1, 1, false, true}},
      {"a press with Ctrl held", "\x1b[<16;2;2M", {2, 2, true, true}},
      {"middle button leaves the others alone", "\x1b[<1;2;2M", {2, 2, true, true}},
      {"right release", "\x1b[<2;2;3m", {2, 3, true, false}},
      {"motion with no button held", "\x1b[<35;70;25M", {70, 25, false, false}},
      {"wheel leaves buttons alone", "\x1b[<64;3;3M", {3, 3, false, false}},
      {"a column past 223", "\x1b[<35;300;2M", {300, 2, false, false}},
      {"old-style press", "\x1b[M #$", {3, 4, true, false}},
      {"old-style release", "\x1b[M##$", {3, 4, false, false}},
      {"old-style right press, 8-bit CSI", "\x9bM\"\xff\x21", {223, 1, false, true}},
  };
  for (const char* term : {"xterm-256color", "xterm"}) {
    // One decoder for all: the buttons held carry from one report to the next.
    InputDecoder decoder(term, true);
    for (const MouseCase& c : cases) {
      SCOPED_TRACE(std::string(term) + ": " + c.what);
      std::vector<InputEvent> events;
      decoder.Feed(c.bytes);
      decoder.Decode(events);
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

TEST(InputDecoderTest, BrokenMouseReportsAreSwallowed) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"column 0", "\x1b[<0;0;5M"},
      {"two numbers", "\x1b[<0;5M"},
      {"four numbers", "\x1b[<0;5;5;5M"},
      {"an empty number", "\x1b[<0;;5M"},
      {"a column of 100,000", "\x1b[<0;100000;1M"},
      {"an old-style report with a raw byte below 32", "\x1b[M\x01!!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InputDecoder decoder("xterm-256color", true);
    std::vector<InputEvent> events;
    decoder.Feed(c.bytes + "x");
    decoder.Decode(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(KeyCodes(events), (std::vector<int>{'x'}));
  }
  {
    SCOPED_TRACE("an old-style report cut short by the wait");
    InputDecoder decoder("xterm-256color", true);
    std::vector<InputEvent> events;
    decoder.Feed("\x1b[M !");
    decoder.Expire(events);
    EXPECT_TRUE(events.empty());
  }
  // An Esc before a report is a key of its own.
  InputDecoder decoder("xterm-256color", true);
  std::vector<InputEvent> events;
  decoder.Feed("\x1b\x1b[<0;5;7M");
  decoder.Decode(events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(KeyCodeOf(events[0].key), 27);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::Mouse);
}

// Reports at cells outside the terminal are noise: dropped whole, in both forms, and a press
// among them holds no button for the next report.
TEST(InputDecoderTest, MouseReportsOutsideTheTerminalAreDropped) {
  InputDecoder decoder("xterm-256color", true);
  decoder.SetScreenSize(25, 80);
  std::vector<InputEvent> events;
  decoder.Feed(
      "\x1b[M \xff\xff"  // X10 press at 223, 223
      "\x1b[M#\x71\x3a"  // X10 release at column 81, row 26
      "\x1b[M \x21\x3a"  // X10 press at column 1, row 26
      "\x1b[<0;81;1M"    // SGR press one column past the edge
      "\x1b[<0;1;26m"    // SGR release one row below it
      "\x1b[<35;80;25M"  // motion at the last cell: kept
      "x");
  decoder.Decode(events);
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(events[0].kind, InputEvent::Kind::Mouse);
  EXPECT_EQ(events[0].mouse.column, 80);
  EXPECT_EQ(events[0].mouse.row, 25);
  EXPECT_FALSE(events[0].mouse.left);
  EXPECT_EQ(KeyCodeOf(events[1].key), 'x');
}

}  // namespace
}  // namespace qm
