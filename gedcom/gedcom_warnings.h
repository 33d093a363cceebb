// What the reader tells the user about a tree it could read only in part: a line skipped, a
// date not understood, a pointer to nobody. Each names the file and line the way a compiler
// does ("family.ged:1234: no level number"); the first few are kept word for word and the rest
// only counted, so a file with a million faults costs no memory and fills no screen (unless
// every one is asked for). What the messages quote of the file is shown with its control
// characters escaped, so that no file writes to the terminal; a long value as an excerpt.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/gedcom_limits.h"

namespace qm::gedcom {

// A value of the file as a message quotes it: in quotes, at most kExcerpt bytes of it (cut
// between characters, "..." after).
inline constexpr size_t kExcerpt = 60;
std::string Quoted(std::string_view value);
// Text as the terminal is given it: each control character (C0, DEL, C1) and each byte that is
// no UTF-8 written as \xNN, a backslash as \\.
std::string EscapedForTerminal(std::string_view text);

class GedcomWarnings {
 public:
  static constexpr size_t kKept = kWarningsKept;
  static constexpr size_t kEvery = SIZE_MAX;

  // What is said once for a whole file, however many of its texts it concerns.
  enum class Once {
    UnknownCharset,
    ReadAsUtf8,
    ReadAsWindows1252,
    PhraseDate,
    AfterTrailer,
    LowerCaseTag,
    PointerWithoutAt,
    LoneSurrogate,
    Last = LoneSurrogate,
  };
  static constexpr size_t kOnceKinds = static_cast<size_t>(Once::Last) + 1;

  // fileName is how the messages name the file (the operand as given, or its last name); shown,
  // how many messages are kept word for word and shown (kEvery: all).
  explicit GedcomWarnings(std::string fileName, size_t shown = kKept)
      : fileName_(std::move(fileName)),
        shown_(shown),
        keep_(shown >= kEvery - kOnceKinds ? kEvery : shown + kOnceKinds) {}

  void Add(int64_t lineNumber, const std::string& message);
  // Adds the warning unless one of its kind has been added before.
  void AddOnce(Once kind, int64_t lineNumber, const std::string& message);
  // Takes on the warnings of a part of the file read on its own, whose lines are numbered from
  // after lineOffset, as if they had been added here one by one: what is said once and the part
  // says again is dropped. The part must show as many as this (it keeps one of each Once kind
  // more) for the kept ones to come out as they would.
  void Absorb(const GedcomWarnings& part, int64_t lineOffset);

  const std::string& fileName() const { return fileName_; }
  size_t shown() const { return shown_; }
  // The first messages found (shown at most), each "fileName:line: message", in the order of
  // their lines; of one line, in the order found.
  std::vector<std::string> kept() const;
  // Every warning, the kept ones included.
  int64_t count() const { return count_; }
  // The lines to show: the kept messages, then "fileName: N more warnings" when there were more,
  // with "; " and howToSeeAll after it where given.
  std::vector<std::string> Summary(const std::string& howToSeeAll = {}) const;

 private:
  static constexpr int kNotOnce = -1;
  struct Warning {
    int64_t lineNumber = 0;
    std::string message;
    int once = kNotOnce;  // its Once kind, or kNotOnce
  };

  void Insert(int64_t lineNumber, const std::string& message, int once);

  std::string fileName_;
  size_t shown_;
  size_t keep_;
  std::vector<Warning> kept_;  // in the order found
  int64_t count_ = 0;
  std::array<bool, kOnceKinds> said_{};        // by Once kind
  std::array<bool, kOnceKinds> saidUnkept_{};  // of those, said but beyond the kept ones
};

}  // namespace qm::gedcom
