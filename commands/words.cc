// The words through libintl (glibc's gettext).
#include "commands/words.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>

namespace qm {

namespace {

constexpr const char* kDomain = "quillmark";

}  // namespace

const char* Tr(const char* text) { return ::dgettext(kDomain, text); }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return ::dngettext(kDomain, singular, plural, count);
}

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

void UseMessageCatalogs(const std::string& directory) {
  std::setlocale(LC_MESSAGES, "");
  ::bindtextdomain(kDomain, directory.c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
}

}  // namespace qm
