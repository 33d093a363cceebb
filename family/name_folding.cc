// Through libunistring: its decomposition, its general categories and its case folding.
#include "family/name_folding.h"

#include <unicase.h>
#include <unictype.h>
#include <uninorm.h>
#include <unistr.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace qm {

namespace {

struct Freed {
  void operator()(uint8_t* text) const { std::free(text); }
};

}  // namespace

std::string FoldedName(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t length = 0;
  const std::unique_ptr<uint8_t, Freed> decomposed(
      u8_normalize(UNINORM_NFD, bytes, text.size(), nullptr, &length));
  if (decomposed == nullptr) return std::string(text);
  std::string bare;
  bare.reserve(length);
  for (size_t at = 0; at < length;) {
    ucs4_t character = 0;
    const int size = u8_mbtouc(&character, decomposed.get() + at, length - at);
    if (!uc_is_general_category(character, UC_CATEGORY_M)) {
      bare.append(reinterpret_cast<const char*>(decomposed.get() + at), static_cast<size_t>(size));
    }
    at += static_cast<size_t>(size);
  }
  size_t foldedLength = 0;
  const std::unique_ptr<uint8_t, Freed> folded(
      u8_casefold(reinterpret_cast<const uint8_t*>(bare.data()), bare.size(), nullptr, nullptr,
                  nullptr, &foldedLength));
  std::string out;
  std::string_view result =
      folded != nullptr
          ? std::string_view(reinterpret_cast<const char*>(folded.get()), foldedLength)
          : std::string_view(bare);
  // Letters with a stroke have no decomposition: they are their base letter.
  std::string plain;
  static constexpr std::pair<std::string_view, char> kStroked[] = {
      {"\xC5\x82", 'l'}, {"\xC3\xB8", 'o'}, {"\xC4\x91", 'd'},
      {"\xC4\xA7", 'h'}, {"\xC5\xA7", 't'}, {"\xC4\xB1", 'i'}};
  if (result.find_first_of("\xC3\xC4\xC5") != std::string_view::npos) {
    for (size_t at = 0; at < result.size(); ++at) {
      bool replaced = false;
      for (const auto& [letter, base] : kStroked) {
        if (result.substr(at, 2) == letter) {
          plain += base;
          ++at;
          replaced = true;
          break;
        }
      }
      if (!replaced) plain += result[at];
    }
    result = plain;
  }
  for (const char c : result) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace qm
