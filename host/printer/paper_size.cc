// Paper names and the system's paper setting.
#include "host/printer/paper_size.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>

namespace qm {

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

struct NamedPaper {
  std::string_view name;
  PaperSize size;
};

constexpr NamedPaper kPapers[] = {
    {"a4", kA4Paper},           {"letter", kLetterPaper},  {"legal", {612, 1008}},
    {"a5", {419.528, 595.276}}, {"a3", {841.89, 1190.55}},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The first word of a papersize file that is not a comment.
std::optional<PaperSize> PaperSizeFromFile(const char* path) {
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word[0] == '#') {
      std::string rest;
      std::getline(in, rest);
      continue;
    }
    return PaperSizeNamed(word);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PaperSize> PaperSizeNamed(std::string_view name) {
  const std::string lower = Lower(name);
  for (const NamedPaper& paper : kPapers) {
    if (paper.name == lower) return paper.size;
  }
  return std::nullopt;
}

PaperSize SystemPaperSize() {
  if (const char* name = ::getenv("PAPERSIZE"); name != nullptr && *name != 0) {
    if (auto size = PaperSizeNamed(name)) return *size;
  }
  if (const char* file = ::getenv("PAPERCONF"); file != nullptr && *file != 0) {
    if (auto size = PaperSizeFromFile(file)) return *size;
  }
  if (auto size = PaperSizeFromFile("/etc/papersize")) return *size;
#ifdef __GLIBC__
  // glibc gives the locale's paper in millimetres; the values are ints in a pointer's place.
  // (The items are enumerators, not macros, so only the C library can be tested for.) The
  // environment's locale is read for itself: the process may never have set its own.
  if (locale_t locale = ::newlocale(LC_PAPER_MASK, "", nullptr)) {
    const auto width =
        static_cast<int>(reinterpret_cast<intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    const auto height =
        static_cast<int>(reinterpret_cast<intptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    ::freelocale(locale);
    if (width == 216 && height == 279) return kLetterPaper;
    if (width > 0 && height > 0) {
      return {width * kPointsPerMillimetre, height * kPointsPerMillimetre};
    }
  }
#endif
  return kA4Paper;
}

}  // namespace qm
