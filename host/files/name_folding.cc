// The two keys of a name through libunistring: its simple capitals, code point by code point as
// an up-case table maps them, and its full case folding; both of the name in NFC.
#include "host/files/name_folding.h"

#include <unicase.h>
#include <uninorm.h>
#include <unistr.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/ascii_case.h"

namespace qm {

namespace {

struct FreeDeleter {
  void operator()(uint8_t* bytes) const { std::free(bytes); }
};

std::optional<std::string> Taken(uint8_t* bytes, size_t length) {
  if (bytes == nullptr) return std::nullopt;
  const std::unique_ptr<uint8_t, FreeDeleter> owned(bytes);
  return std::string(reinterpret_cast<const char*>(bytes), length);
}

std::optional<std::string> Nfc(std::string_view name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  if (u8_check(bytes, name.size()) != nullptr) return std::nullopt;
  size_t length = 0;
  uint8_t* normal = u8_normalize(UNINORM_NFC, bytes, name.size(), nullptr, &length);
  return Taken(normal, length);
}

// Each code point to its simple capital, as an up-case table does (never one to several).
std::string SimpleCapitals(const std::string& nfc) {
  std::string capitals;
  capitals.reserve(nfc.size());
  const auto* at = reinterpret_cast<const uint8_t*>(nfc.data());
  const auto* end = at + nfc.size();
  while (at < end) {
    ucs4_t code = 0;
    const int length = u8_mbtouc(&code, at, static_cast<size_t>(end - at));
    uint8_t encoded[6];
    const int written = u8_uctomb(encoded, uc_toupper(code), sizeof encoded);
    if (written > 0) capitals.append(reinterpret_cast<const char*>(encoded), written);
    at += length;
  }
  return capitals;
}

std::optional<std::string> FullFolding(const std::string& nfc) {
  size_t length = 0;
  uint8_t* folded = u8_casefold(reinterpret_cast<const uint8_t*>(nfc.data()), nfc.size(), nullptr,
                                UNINORM_NFC, nullptr, &length);
  return Taken(folded, length);
}

}  // namespace

bool SameNameWhenFolded(std::string_view a, std::string_view b) {
  if (SameIgnoringAsciiCase(a, b)) return true;
  const std::optional<std::string> first = Nfc(a);
  const std::optional<std::string> second = Nfc(b);
  if (!first || !second) return false;
  if (SimpleCapitals(*first) == SimpleCapitals(*second)) return true;
  const std::optional<std::string> firstFolded = FullFolding(*first);
  const std::optional<std::string> secondFolded = FullFolding(*second);
  return firstFolded && secondFolded && *firstFolded == *secondFolded;
}

}  // namespace qm
