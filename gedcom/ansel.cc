// ANSEL to UTF-8 by table: the spacing characters and the combining marks of the upper half.
#include "gedcom/ansel.h"

#include <array>
#include <cstdint>

namespace qm::gedcom {

namespace {

constexpr char32_t kNone = 0xFFFD;

// The upper half, 0x80-0xFF: the code point each byte stands for.
constexpr std::array<char32_t, 128> MakeTable() {
  std::array<char32_t, 128> table{};
  for (auto& entry : table) entry = kNone;
  auto set = [&table](int byte, char32_t code) { table[byte - 0x80] = code; };
  set(0x88, 0);       // start of a part not sorted: dropped
  set(0x89, 0);       // its end: dropped
  set(0x8D, 0x200D);  // zero-width joiner
  set(0x8E, 0x200C);  // zero-width non-joiner
  set(0xA1, 0x0141);  // Ł
  set(0xA2, 0x00D8);  // Ø
  set(0xA3, 0x0110);  // Đ
  set(0xA4, 0x00DE);  // Þ
  set(0xA5, 0x00C6);  // Æ
  set(0xA6, 0x0152);  // Œ
  set(0xA7, 0x02B9);  // ʹ soft sign
  set(0xA8, 0x00B7);  // · middle dot
  set(0xA9, 0x266D);  // ♭
  set(0xAA, 0x00AE);  // ®
  set(0xAB, 0x00B1);  // ±
  set(0xAC, 0x01A0);  // Ơ
  set(0xAD, 0x01AF);  // Ư
  set(0xAE, 0x02BC);  // ʼ alif
  set(0xB0, 0x02BB);  // ʻ ayn
  set(0xB1, 0x0142);  // ł
  set(0xB2, 0x00F8);  // ø
  set(0xB3, 0x0111);  // đ
  set(0xB4, 0x00FE);  // þ
  set(0xB5, 0x00E6);  // æ
  set(0xB6, 0x0153);  // œ
  set(0xB7, 0x02BA);  // ʺ hard sign
  set(0xB8, 0x0131);  // ı dotless i
  set(0xB9, 0x00A3);  // £
  set(0xBA, 0x00F0);  // ð
  set(0xBC, 0x01A1);  // ơ
  set(0xBD, 0x01B0);  // ư
  set(0xBE, 0x25A1);  // □ empty box (GEDCOM)
  set(0xBF, 0x25A0);  // ■ black box (GEDCOM)
  set(0xC0, 0x00B0);  // ° degree
  set(0xC1, 0x2113);  // ℓ script l
  set(0xC2, 0x2117);  // ℗
  set(0xC3, 0x00A9);  // ©
  set(0xC4, 0x266F);  // ♯
  set(0xC5, 0x00BF);  // ¿
  set(0xC6, 0x00A1);  // ¡
  set(0xC7, 0x00DF);  // ß (as later ANSEL has it)
  set(0xC8, 0x20AC);  // € (as later ANSEL has it)
  set(0xCD, 0x1D49);  // ᵉ midline e (GEDCOM)
  set(0xCE, 0x1D52);  // ᵒ midline o (GEDCOM)
  set(0xCF, 0x00DF);  // ß (GEDCOM)
  // The combining marks.
  set(0xE0, 0x0309);  // hook above
  set(0xE1, 0x0300);  // grave
  set(0xE2, 0x0301);  // acute
  set(0xE3, 0x0302);  // circumflex
  set(0xE4, 0x0303);  // tilde
  set(0xE5, 0x0304);  // macron
  set(0xE6, 0x0306);  // breve
  set(0xE7, 0x0307);  // dot above
  set(0xE8, 0x0308);  // diaeresis (umlaut)
  set(0xE9, 0x030C);  // caron (hachek)
  set(0xEA, 0x030A);  // ring above
  set(0xEB, 0xFE20);  // ligature, left half
  set(0xEC, 0xFE21);  // ligature, right half
  set(0xED, 0x0315);  // comma above right
  set(0xEE, 0x030B);  // double acute
  set(0xEF, 0x0310);  // candrabindu
  set(0xF0, 0x0327);  // cedilla
  set(0xF1, 0x0328);  // ogonek (right hook)
  set(0xF2, 0x0323);  // dot below
  set(0xF3, 0x0324);  // diaeresis below
  set(0xF4, 0x0325);  // ring below
  set(0xF5, 0x0333);  // double low line
  set(0xF6, 0x0332);  // low line
  set(0xF7, 0x0326);  // comma below (left hook)
  set(0xF8, 0x031C);  // left half ring below (right cedilla)
  set(0xF9, 0x032E);  // breve below
  set(0xFA, 0xFE22);  // double tilde, left half
  set(0xFB, 0xFE23);  // double tilde, right half
  set(0xFC, 0x0338);  // slash through (long solidus overlay): "ø" as "o" slashed
  set(0xFE, 0x0313);  // comma above
  return table;
}

constexpr std::array<char32_t, 128> kUpperHalf = MakeTable();

bool IsCombining(uint8_t byte) {
  return byte >= 0xE0 && byte <= 0xFE && kUpperHalf[byte - 0x80] != kNone;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string AnselToUtf8(std::string_view ansel, bool* undefined) {
  std::string out;
  out.reserve(ansel.size() + ansel.size() / 2);
  std::string marks;  // the combining marks waiting for their letter, as UTF-8
  for (const char c : ansel) {
    const auto byte = static_cast<uint8_t>(c);
    if (IsCombining(byte)) {
      AppendUtf8(marks, kUpperHalf[byte - 0x80]);
      continue;
    }
    if (byte < 0x80) {
      out += c;
    } else if (const char32_t code = kUpperHalf[byte - 0x80]; code != 0) {
      if (code == kNone && undefined != nullptr) *undefined = true;
      AppendUtf8(out, code);
    } else {
      continue;  // a dropped byte: the marks wait on for the next letter
    }
    out += marks;
    marks.clear();
  }
  out += marks;
  return out;
}

}  // namespace qm::gedcom
