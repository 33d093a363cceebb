// The character sets: UTF-16 through iconv as the bytes stream in, each kept text through iconv
// (or our ANSEL table) and libunistring's composition.
#include "gedcom/gedcom_encoding.h"

#include <uninorm.h>
#include <unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gedcom/ansel.h"

namespace qm::gedcom {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool IsUtf8(std::string_view bytes) {
  return u8_check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) == nullptr;
}

// The CHAR value without case, blanks, hyphens or underscores: "utf-8" and "UTF 8" are UTF8.
std::string Squeezed(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '-' || c == '_' || c == '\t') continue;
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  return out;
}

struct CharsetName {
  std::string_view squeezed;
  TextDecoder::Charset charset;
};
// The names programs write in CHAR. UNICODE is UTF-16 in GEDCOM 5.5, found by its bytes before
// CHAR is read; a file whose bytes are not UTF-16 and says UNICODE is UTF-8. Latin-1 is read as
// its superset Windows-1252, as web browsers do.
constexpr CharsetName kCharsetNames[] = {
    {"UTF8", TextDecoder::Charset::Utf8},
    {"UNICODE", TextDecoder::Charset::Utf8},
    {"ANSEL", TextDecoder::Charset::Ansel},
    {"ANSI", TextDecoder::Charset::Windows1252},
    {"WINDOWS", TextDecoder::Charset::Windows1252},
    {"IBMWINDOWS", TextDecoder::Charset::Windows1252},
    {"CP1252", TextDecoder::Charset::Windows1252},
    {"WINDOWS1252", TextDecoder::Charset::Windows1252},
    {"ISO88591", TextDecoder::Charset::Windows1252},
    {"LATIN1", TextDecoder::Charset::Windows1252},
    {"IBMPC", TextDecoder::Charset::Cp437},
    {"IBMDOS", TextDecoder::Charset::Cp437},
    {"MSDOS", TextDecoder::Charset::Cp437},
    {"CP437", TextDecoder::Charset::Cp437},
    {"IBM437", TextDecoder::Charset::Cp437},
    {"ASCII", TextDecoder::Charset::Ascii},
    {"USASCII", TextDecoder::Charset::Ascii},
};

// The UTF-8 text with every control character (C0, DEL, C1) as a blank, the blanks at its ends
// removed and each run of them inside made one.
std::string Tidied(std::string_view text) {
  // Most texts need nothing: no control character, no blank at an end or after another.
  bool tidy = !text.empty() && text.front() != ' ' && text.back() != ' ';
  for (size_t i = 0; tidy && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    tidy = byte > 0x20 || (byte == ' ' && text[i + 1] != ' ');
    tidy = tidy && byte != 0x7F && byte != 0xC2;
  }
  if (tidy || text.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  bool blank = true;  // a blank would be the first, or follow one
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    bool isBlank = byte <= 0x20 || byte == 0x7F;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      isBlank = true;  // U+0080-U+009F
      ++i;
    }
    if (isBlank) {
      if (!blank) out += ' ';
      blank = true;
    } else {
      out += text[i];
      blank = false;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

ByteOrderMark DetectByteOrderMark(std::string_view first, size_t& markLength) {
  markLength = 0;
  if (first.substr(0, 3) == "\xEF\xBB\xBF") {
    markLength = 3;
    return ByteOrderMark::Utf8;
  }
  if (first.substr(0, 2) == "\xFF\xFE") {
    markLength = 2;
    return ByteOrderMark::Utf16LittleEndian;
  }
  if (first.substr(0, 2) == "\xFE\xFF") {
    markLength = 2;
    return ByteOrderMark::Utf16BigEndian;
  }
  // No mark: a GEDCOM file begins with "0", in UTF-16 next to a zero byte.
  if (first.size() >= 2 && first[0] == '0' && first[1] == '\0') {
    return ByteOrderMark::Utf16LittleEndian;
  }
  if (first.size() >= 2 && first[0] == '\0' && first[1] == '0') {
    return ByteOrderMark::Utf16BigEndian;
  }
  return ByteOrderMark::None;
}

Utf16Source::Utf16Source(ByteSource& inner, std::string prefix, bool bigEndian)
    : inner_(inner),
      converter_(iconv_open("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE")),
      pending_(std::move(prefix)) {}

Utf16Source::~Utf16Source() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

size_t Utf16Source::Read(char* buffer, size_t size, std::error_code& error) {
  while (readyAt_ == ready_.size()) {
    ready_.clear();
    readyAt_ = 0;
    if (!Convert(error)) return 0;
  }
  const size_t count = std::min(size, ready_.size() - readyAt_);
  std::memcpy(buffer, ready_.data() + readyAt_, count);
  readyAt_ += count;
  return count;
}

bool Utf16Source::Convert(std::error_code& error) {
  if (converter_ == kNoConverter) {
    error = std::error_code(EINVAL, std::generic_category());
    return false;
  }
  if (pending_.size() < 4 && !innerEnded_) {
    char block[64 * 1024];
    const size_t count = inner_.Read(block, sizeof block, error);
    if (error) return false;
    if (count == 0) innerEnded_ = true;
    pending_.append(block, count);
  }
  if (pending_.empty()) return false;
  // UTF-8 takes at most 3 bytes for each unit of 2 (4 for a pair of 4).
  ready_.resize(pending_.size() * 2 + kReplacement.size());
  char* in = pending_.data();
  size_t inLeft = pending_.size();
  char* out = ready_.data();
  size_t outLeft = ready_.size();
  const bool failed = iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
  const int failure = failed ? errno : 0;
  pending_.erase(0, pending_.size() - inLeft);
  ready_.resize(ready_.size() - outLeft);
  if (failure == EILSEQ || (failure == EINVAL && innerEnded_)) {
    // A unit that is no character (an unpaired surrogate), or the last one cut short.
    ready_ += kReplacement;
    pending_.erase(0, failure == EILSEQ ? 2 : pending_.size());
  }
  // A character cut by the block's end waits in pending_ for the rest of it.
  return true;
}

TextDecoder::TextDecoder(bool utf8Bytes, std::string_view charValue, std::string_view version,
                         bool& unknownCharset) {
  unknownCharset = false;
  const bool seven = !version.empty() && version.front() >= '7' && version.front() <= '9';
  if (utf8Bytes || seven) {
    charset_ = Charset::Utf8;
    return;
  }
  const std::string squeezed = Squeezed(charValue);
  if (squeezed.empty()) {
    // GEDCOM 5.5.5 asks for UTF-8 (or UTF-16, found by its bytes); 5.5 and 5.5.1 default to
    // ANSEL, which the undeclared reading falls back to.
    charset_ = version.substr(0, 5) == "5.5.5" ? Charset::Utf8 : Charset::Undeclared;
    return;
  }
  for (const auto& name : kCharsetNames) {
    if (squeezed == name.squeezed) charset_ = name.charset;
  }
  bool named = false;
  for (const auto& name : kCharsetNames) named = named || squeezed == name.squeezed;
  if (named) {
    if (charset_ == Charset::Windows1252) converter_ = iconv_open("UTF-8", "CP1252");
    if (charset_ == Charset::Cp437) converter_ = iconv_open("UTF-8", "CP437");
    return;
  }
  // Another set iconv may know (MACINTOSH, CP1250, ISO-8859-2, ...), by the name as written.
  const std::string name(charValue);
  if (squeezed == "MACROMAN" || squeezed == "MAC") {
    converter_ = iconv_open("UTF-8", "MACINTOSH");
  } else {
    converter_ = iconv_open("UTF-8", name.c_str());
  }
  if (converter_ != kNoConverter) {
    charset_ = Charset::Iconv;
  } else {
    charset_ = Charset::Undeclared;
    unknownCharset = true;
  }
}

TextDecoder::~TextDecoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
  if (windows1252_ != kNoConverter) iconv_close(windows1252_);
}

iconv_t TextDecoder::Windows1252() {
  if (windows1252_ == kNoConverter) windows1252_ = iconv_open("UTF-8", "CP1252");
  return windows1252_;
}

std::string TextDecoder::Convert(std::string_view bytes, iconv_t converter, Repair& repair) const {
  std::string out;
  if (converter == kNoConverter) {
    repair = Repair::Replaced;
    return out;
  }
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  out.resize(bytes.size() * 4 + 8);
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* to = out.data();
  size_t toLeft = out.size();
  while (inLeft > 0) {
    if (iconv(converter, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1)) break;
    // A byte the set leaves undefined (CP1252's 0x81): a replacement for it.
    if (toLeft < kReplacement.size()) break;
    std::memcpy(to, kReplacement.data(), kReplacement.size());
    to += kReplacement.size();
    toLeft -= kReplacement.size();
    ++in;
    --inLeft;
    repair = Repair::Replaced;
  }
  out.resize(out.size() - toLeft);
  return out;
}

std::string TextDecoder::Ansel(std::string_view bytes, Repair& repair) {
  bool undefined = false;
  std::string text = AnselToUtf8(bytes, &undefined);
  if (undefined) repair = Repair::Replaced;
  return text;
}

std::string TextDecoder::ToUtf8(std::string_view bytes, Repair& repair) {
  repair = Repair::None;
  std::string text;
  if (IsAscii(bytes)) return Tidied(bytes);
  const bool utf8 = IsUtf8(bytes);
  switch (charset_) {
    case Charset::Utf8:
      if (utf8) {
        text.assign(bytes);
      } else {
        text = Convert(bytes, Windows1252(), repair);
        if (repair == Repair::None) repair = Repair::ReadAsWindows1252;
      }
      break;
    case Charset::Undeclared:
      text = utf8 ? std::string(bytes) : Ansel(bytes, repair);
      break;
    case Charset::Ascii:
      // Bytes beyond ASCII in a file that says it has none: UTF-8 where they are, else
      // Windows-1252, and said.
      if (utf8) {
        text.assign(bytes);
        repair = Repair::ReadAsUtf8;
      } else {
        text = Convert(bytes, Windows1252(), repair);
        if (repair == Repair::None) repair = Repair::ReadAsWindows1252;
      }
      break;
    case Charset::Ansel:
    case Charset::Windows1252:
    case Charset::Cp437:
    case Charset::Iconv:
      if (utf8) {
        text.assign(bytes);
        repair = Repair::ReadAsUtf8;
      } else if (charset_ == Charset::Ansel) {
        text = Ansel(bytes, repair);
      } else {
        text = Convert(bytes, converter_, repair);
      }
      break;
  }
  // Every character below U+0300 is its own composed form and no combining mark: only text with
  // a lead byte from 0xCC on (U+0300 and up) can change.
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return static_cast<unsigned char>(c) >= 0xCC; })) {
    text = ComposeUtf8(text);
  }
  return Tidied(text);
}

std::string ComposeUtf8(std::string_view utf8) {
  size_t length = 0;
  uint8_t* composed = u8_normalize(UNINORM_NFC, reinterpret_cast<const uint8_t*>(utf8.data()),
                                   utf8.size(), nullptr, &length);
  if (composed == nullptr) return std::string(utf8);
  std::string out(reinterpret_cast<const char*>(composed), length);
  std::free(composed);
  return out;
}

}  // namespace qm::gedcom
