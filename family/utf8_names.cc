// UTF-8 names from code page 437 name parts, and host text made valid UTF-8.
#include "family/utf8_names.h"

#include <cstdint>

#include "platform/code_page_437.h"

namespace qm {

Utf8Name Utf8NameOf(const NameParts& parts) {
  Utf8Name name;
  std::string given;
  for (const std::string& part : parts.givenNames) {
    if (part.empty()) continue;
    if (!given.empty()) given += ' ';
    given += part;
  }
  TrimTrailingBlanks(given);
  std::string surname = parts.surname;
  TrimTrailingBlanks(surname);
  name.givenNames = Cp437ToUtf8(given);
  name.surname = CapitalsInUtf8(surname);
  // Blanks stay blanks in UTF-8: trimming here trims the display name as ComposeName does.
  name.name = Cp437ToUtf8(GivenNamesPrefix(parts)) + CapitalsInUtf8(parts.surname);
  TrimTrailingBlanks(name.name);
  return name;
}

std::string CapitalsInUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char byte : cp437) {
    if (byte >= ' ' && byte <= '~') {
      out.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 0x20) : byte);
      continue;
    }
    char32_t c = Cp437ToUnicode(static_cast<uint8_t>(byte));
    // a to z, and the accented small letters of Latin-1: their capitals stand 32 below.
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
      c -= 0x20;
    } else if (c == 0xFF) {
      c = 0x178;  // y with diaeresis
    }
    AppendUtf8(out, c);
  }
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 (RFC 3629's table).
size_t SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(at);
  if (first < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = SequenceLength(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace qm
