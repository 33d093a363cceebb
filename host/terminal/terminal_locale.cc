// The locale decides whether curses writes UTF-8; a terminal set up for another character set
// (LANG=C, Latin-1) gets what that set holds and curses' line-drawing characters, never UTF-8.
#include "host/terminal/terminal_locale.h"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qm {

namespace {

bool CodesetIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Whether the locale the environment names (LC_ALL, else LC_CTYPE, else LANG) asks for UTF-8.
bool EnvironmentAsksForUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace

bool ChooseTerminalLocale() {
  std::setlocale(LC_ALL, "C");
  if (std::setlocale(LC_CTYPE, "") != nullptr) return CodesetIsUtf8();
  if (EnvironmentAsksForUtf8() && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
      CodesetIsUtf8()) {
    return true;
  }
  std::setlocale(LC_CTYPE, "C");
  return false;
}

}  // namespace qm
