// The character sets of GEDCOM files and their conversion to UTF-8 in Unicode's composed form
// (NFC), so that "Müller" is the same name whether a program wrote it precomposed, as u and a
// combining diaeresis, or in ANSEL.
//
// Which set a file uses: a UTF-16 byte order mark (or a first "0" followed or preceded by a
// zero byte) makes it UTF-16, converted to UTF-8 as it streams in (Utf16Source); a UTF-8 mark
// makes it UTF-8; a GEDCOM 7 file is always UTF-8; otherwise the header's CHAR line says, and a
// file with no CHAR (or one naming a set nobody knows) is read as UTF-8 where its text is valid
// UTF-8 and as ANSEL, GEDCOM 5.5's default, where it is not.
//
// Programs get the CHAR line wrong both ways, so the text decides where it can: a text in a
// one-byte set (ANSEL, ANSI, IBMPC, ...) that is valid UTF-8 with letters beyond ASCII is UTF-8
// (no real name in those sets reads as valid UTF-8), and a text said to be UTF-8 that is not is
// read as Windows-1252, the commonest one-byte set. Either way the reader says so once.
#pragma once

#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

#include "gedcom/byte_source.h"

namespace qm::gedcom {

// How the bytes of a file begin, from its first bytes.
enum class ByteOrderMark { None, Utf8, Utf16LittleEndian, Utf16BigEndian };

// The mark of these first bytes (at least 4 of them where the file has them), and how many
// bytes it takes: 3 for UTF-8's, 2 for UTF-16's, 0 for UTF-16 known only by its zero bytes.
ByteOrderMark DetectByteOrderMark(std::string_view firstBytes, size_t& markLength);

// A UTF-16 stream read as UTF-8: pairs of bytes in, UTF-8 out, a unit that is no character
// (an unpaired surrogate, an odd last byte) as U+FFFD.
class Utf16Source : public ByteSource {
 public:
  // prefix: bytes already taken from inner (after the mark), read first.
  Utf16Source(ByteSource& inner, std::string prefix, bool bigEndian);
  ~Utf16Source() override;
  Utf16Source(const Utf16Source&) = delete;
  Utf16Source& operator=(const Utf16Source&) = delete;
  size_t Read(char* buffer, size_t size, std::error_code& error) override;

 private:
  // Converts what is pending, reading more first when little is; false at the end.
  bool Convert(std::error_code& error);

  ByteSource& inner_;
  iconv_t converter_;
  std::string pending_;  // UTF-16 bytes read but not yet converted
  bool innerEnded_ = false;
  std::string ready_;  // UTF-8 converted, handed out from readyAt_ on
  size_t readyAt_ = 0;
};

// The text of one line's value as UTF-8 (NFC), with every control character (a line feed of a
// continuation, a tab) as a blank, and the blanks tidied: none at the ends, one between words.
class TextDecoder {
 public:
  enum class Charset { Utf8, Undeclared, Ansel, Windows1252, Cp437, Ascii, Iconv };
  // What decoding a text had to do beyond the declared set.
  enum class Repair { None, ReadAsUtf8, ReadAsWindows1252, Replaced };

  // The set for a file: utf8Bytes when a byte order mark (or UTF-16) settled it, the header's
  // CHAR value (empty when there is none) and its GEDC VERS value. unknownCharset is set when
  // CHAR names a set that cannot be read (the file is then read as if it had no CHAR).
  TextDecoder(bool utf8Bytes, std::string_view charValue, std::string_view version,
              bool& unknownCharset);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  Charset charset() const { return charset_; }
  std::string ToUtf8(std::string_view bytes, Repair& repair);

 private:
  std::string Convert(std::string_view bytes, iconv_t converter, Repair& repair) const;
  // ANSEL as UTF-8, Replaced where a byte is no ANSEL character.
  static std::string Ansel(std::string_view bytes, Repair& repair);
  iconv_t Windows1252();

  Charset charset_ = Charset::Utf8;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);    // the declared one-byte set
  iconv_t windows1252_ = reinterpret_cast<iconv_t>(-1);  // the fallback, opened when needed
};

// Unicode's composed form (NFC) of valid UTF-8 text.
std::string ComposeUtf8(std::string_view utf8);

}  // namespace qm::gedcom
