// The words through libintl (glibc's gettext).
#include "host/common/words.h"

#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>

namespace qm {

namespace {

constexpr const char* kDomain = "quillmark";

// The catalog's answers by the address of the text asked for (and the count, for a plural):
// gettext looks each text up again on every call, which a calendar of thousands of events
// would pay for each event. The language is taken once, before the first word is written.
// Each thread keeps its own answers (the writers make their texts on several threads), asked
// again once the language has been taken anew.
struct Question {
  const void* text;
  unsigned long count;
  bool operator==(const Question&) const = default;
};

struct QuestionHash {
  size_t operator()(const Question& question) const {
    return std::hash<const void*>()(question.text) ^ (question.count * 0x9E3779B97F4A7C15ull);
  }
};

using Answers = std::unordered_map<Question, const char*, QuestionHash>;

std::atomic<unsigned> languageTaken{0};  // how often the language has been taken

Answers& RememberedAnswers() {
  thread_local Answers answers;
  thread_local unsigned taken = 0;
  const unsigned now = languageTaken.load(std::memory_order_acquire);
  if (taken != now) {
    answers.clear();
    taken = now;
  }
  return answers;
}

template <typename LookUp>
const char* Remembered(Question question, LookUp lookUp) {
  Answers& answers = RememberedAnswers();
  const auto found = answers.find(question);
  if (found != answers.end()) return found->second;
  return answers.emplace(question, lookUp()).first->second;
}

}  // namespace

const char* Tr(const char* text) {
  return Remembered({text, 0}, [&] { return ::dgettext(kDomain, text); });
}

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
  return Remembered({singular, count + 1},
                    [&] { return ::dngettext(kDomain, singular, plural, count); });
}

const char* TrInContext(const char* contextAndText, const char* text) {
  return Remembered({contextAndText, 0}, [&] {
    const char* found = ::dgettext(kDomain, contextAndText);
    return found == contextAndText ? text : found;
  });
}

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  char buffer[256];
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0 && static_cast<size_t>(length) < sizeof buffer) {
    text.assign(buffer, static_cast<size_t>(length));
  } else if (length > 0) {
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}

bool UseMessageCatalogs(const std::string& directory, const char* locale) {
  const bool taken = std::setlocale(LC_MESSAGES, locale) != nullptr;
  ::bindtextdomain(kDomain, directory.c_str());
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  languageTaken.fetch_add(1, std::memory_order_release);
  return taken;
}

std::string ShellWord(const std::string& name) {
  constexpr const char* kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./+,:@%=-";
  if (!name.empty() && name.find_first_not_of(kPlain) == std::string::npos) return name;
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace qm
