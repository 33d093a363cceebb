// The record walk: a small state per record (which record, which first event of it the lines
// are under) and the few texts kept, decoded into UTF-8 when the record ends. A large file is
// walked in parts side by side: each part begins at a record, so that no state but the
// header's crosses from one part to the next, and the parts' trees and warnings are joined in
// the file's order.
#include "gedcom/gedcom_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_encoding.h"
#include "gedcom/gedcom_lines.h"
#include "gedcom/gedcom_names.h"
#include "host/parallel/parallel_in_order.h"

namespace qm::gedcom {

namespace {

enum class Record { Header, Person, Family, Other };
// Which line of the record the lines below level 1 are under.
enum class Under {
  Nothing,
  Gedc,
  FirstName,
  FirstBirth,
  FirstDeath,
  FirstMarriage,
  FirstSeparation,
  Event
};

// Whether text is word (in capitals) in any letter case.
bool SameLetters(std::string_view text, std::string_view word) {
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(), [](char c, char upper) {
           return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == upper;
         });
}

// "@@" stands for "@": everywhere in GEDCOM 5.5, only at the start in GEDCOM 7. In place.
void UndoubleAts(std::string& text, bool seven) {
  if (text.find("@@") == std::string::npos) return;
  if (seven) {
    if (text.compare(0, 2, "@@") == 0) text.erase(0, 1);
    return;
  }
  size_t to = 0;
  for (size_t from = 0; from < text.size(); ++from) {
    text[to++] = text[from];
    if (text[from] == '@' && from + 1 < text.size() && text[from + 1] == '@') ++from;
  }
  text.resize(to);
}

std::string_view PointerOf(std::string_view value) {
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  if (value.size() >= 3 && value.front() == '@' && value.back() == '@' && value[1] != '#') {
    return value.substr(1, value.size() - 2);
  }
  return {};
}

constexpr const char* kNoTrailer = "the file ends without its TRLR line: it may be cut short";
constexpr const char* kAfterTrailer =
    "lines after the TRLR line, which ends the file, are not read";

void SayUnknownCharset(GedcomWarnings& warnings, const std::string& charset) {
  warnings.AddOnce(GedcomWarnings::Once::UnknownCharset, 1,
                   "the character set " + Quoted(charset) +
                       " is unknown; its texts are read as UTF-8 where they are, else as ANSEL");
}

// How a part of a file read on its own begins: after the file's header, which was read first.
struct PartStart {
  ByteOrderMark mark = ByteOrderMark::None;
  GedcomHeader header;
};

// Which of the header's texts a header record of a part set (one more HEAD after the first): the
// join sets them as one pass would have, the texts being read already in the first header's
// character set.
struct HeaderSet {
  bool charset = false, program = false, version = false;
};

// A text cut to at most most bytes where a character begins, in any of the character sets a
// GEDCOM file is written in: not inside a UTF-8 sequence, nor after an ANSEL combining mark
// (which comes before its letter). A text of nothing but such bytes is cut at most.
void CutAtCharacter(std::string& text, size_t most) {
  if (text.size() <= most) return;
  size_t cut = most;
  auto back = [&](auto inside) {
    size_t at = cut;
    while (at > 0 && cut - at < 16 && inside(static_cast<unsigned char>(text[at]))) --at;
    if (at > 0 && cut - at < 16) cut = at;
  };
  back([](unsigned char c) { return c >= 0x80 && c <= 0xBF; });  // UTF-8 continuations
  size_t at = cut;
  while (at > 0 && cut - at < 16 && static_cast<unsigned char>(text[at - 1]) >= 0xE0 &&
         static_cast<unsigned char>(text[at - 1]) <= 0xFE) {
    --at;
  }
  if (at > 0 && cut - at < 16) cut = at;
  text.resize(cut);
}

class TreeReader {
 public:
  // part: for a part of the file after its header, which this reader reads alone.
  TreeReader(GedcomLineReader& lines, GedcomWarnings& warnings, GedcomRead& read,
             const PartStart* part = nullptr)
      : lines_(lines), warnings_(warnings), read_(read), part_(part) {
    if (part_ != nullptr) read_.header = part_->header;
  }

  // Reads the records up to the TRLR line or the end of the bytes and finishes the tree; false
  // with error set when the tree cannot be finished.
  bool Run(std::string& error) {
    if (!ReadRecords() && !lines_.readError()) warnings_.Add(lines_.lineCount(), kNoTrailer);
    return read_.tree.Finish(warnings_, error);
  }

  // Reads the records up to the TRLR line or the end of the bytes; true when TRLR ended them.
  // With headerOnly, stops before the first record that is no header instead (recordsBegan()
  // then says so, and firstRecord() where it begins).
  bool ReadRecords(bool headerOnly = false) {
    GedcomLine line;
    bool ended = false;
    while (lines_.Next(line)) {
      CheckTag(line);
      // The lines below what is kept are passed over unread: the notes, sources and places
      // that make most of a file.
      if (line.level == 0) {
        EndRecord();
        if (read_.tree.full()) break;  // nothing more can be stored: the read fails
        if (TagIs(line.tag, "TRLR")) {
          ended = true;
          if (GedcomLine after; lines_.Next(after)) {
            warnings_.AddOnce(GedcomWarnings::Once::AfterTrailer, after.lineNumber, kAfterTrailer);
            afterTrailerSaid_ = true;
          }
          break;
        }
        if (headerOnly && !TagIs(line.tag, "HEAD")) {
          firstRecord_ = lines_.lineStart();
          firstRecordLine_ = line.lineNumber;
          recordsBegan_ = true;
          return false;
        }
        StartRecord(line);
        if (record_ == Record::Other) lines_.SkipBelow(0);
      } else if (line.level == 1) {
        if (under_ == Under::Event) EndEvent();
        under_ = Under::Nothing;
        LevelOne(line);
        if (under_ == Under::Nothing) lines_.SkipBelow(1);
      } else {
        LevelTwo(line);
        lines_.SkipBelow(2);
      }
    }
    EndRecord();
    return ended;
  }

  // Whether the lines after the TRLR line were said to be passed over.
  bool afterTrailerSaid() const { return afterTrailerSaid_; }
  // Whether a record other than a header began: the texts' character set was settled.
  bool recordsBegan() const { return recordsBegan_ || decoder_ != nullptr; }
  // After ReadRecords(true): where the first record that is no header begins, and its line.
  uint64_t firstRecord() const { return firstRecord_; }
  int64_t firstRecordLine() const { return firstRecordLine_; }
  // The header's texts a header record of this reader set.
  const HeaderSet& headerSet() const { return headerSet_; }

 private:
  // GEDCOM's tags are capitals (but a program's own _tags): one in small letters is none the
  // reader knows, and its lines are not read.
  void CheckTag(const GedcomLine& line) {
    const std::string_view tag = line.tag;
    if (tag.empty() || tag[0] == '_' ||
        std::none_of(tag.begin(), tag.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
      return;
    }
    warnings_.AddOnce(GedcomWarnings::Once::LowerCaseTag, line.lineNumber,
                      "the tag " + Quoted(tag) +
                          " is in small letters, as GEDCOM writes no tag: lines of such tags "
                          "are not read");
  }

  // The xref a HUSB, WIFE or CHIL points to; one written without its @s is said once and
  // not followed.
  std::string_view Pointer(const GedcomLine& line) {
    const std::string_view pointer = PointerOf(line.value);
    if (pointer.empty() && !PointerlessValue(line.value).empty()) {
      warnings_.AddOnce(GedcomWarnings::Once::PointerWithoutAt, line.lineNumber,
                        "the pointer " + Quoted(PointerlessValue(line.value)) + " of " +
                            std::string(line.tag) +
                            " is not written as @XREF@: such pointers are not followed");
    }
    return pointer;
  }

  void StartRecord(const GedcomLine& line) {
    record_ = Record::Other;
    under_ = Under::Nothing;
    if (TagIs(line.tag, "HEAD")) {
      record_ = Record::Header;
      return;
    }
    if (decoder_ == nullptr) MakeDecoder();
    if (TagIs(line.tag, "INDI")) {
      record_ = Record::Person;
    } else if (TagIs(line.tag, "FAM")) {
      record_ = Record::Family;
    } else {
      return;
    }
    xref_.assign(line.xref);
    recordLine_ = line.lineNumber;
    name_.reset();
    prefixPart_.reset();
    givenPart_.reset();
    surnamePrefixPart_.reset();
    surnamePart_.reset();
    suffixPart_.reset();
    birth_.reset();
    death_.reset();
    eventDeath_.reset();
    uid_.reset();
    marriage_.reset();
    separation_.reset();
    sawBirth_ = sawDeath_ = sawMarriage_ = dead_ = divorced_ = annulled_ = sawSex_ = false;
    sex_ = Sex::kUnknown;
    husband_.clear();
    wife_.clear();
    children_.clear();
    childCount_ = 0;
    parentFamilies_.clear();
  }

  // Each branch ends with the line's one Keep() or ValueText(), which may leave its views
  // behind: no test of the tag follows one.
  void LevelOne(const GedcomLine& line) {
    const std::string_view tag = line.tag;
    switch (record_) {
      case Record::Header:
        if (TagIs(tag, "CHAR")) {
          read_.header.charset = Trimmed(ValueText(line));
          headerSet_.charset = true;
        } else if (TagIs(tag, "SOUR")) {
          read_.header.program = Trimmed(ValueText(line));
          headerSet_.program = true;
        } else if (TagIs(tag, "GEDC")) {
          under_ = Under::Gedc;
        }
        break;
      case Record::Person:
        if (TagIs(tag, "NAME") && !name_) {
          Keep(name_, line);
          under_ = Under::FirstName;
        } else if (TagIs(tag, "BIRT") && !sawBirth_) {
          sawBirth_ = true;
          under_ = Under::FirstBirth;
        } else if (TagIs(tag, "SEX") && !sawSex_) {
          sawSex_ = true;
          const std::string_view value = PointerlessValue(line.value);
          // Some programs write the letter small.
          const char letter = value.size() == 1 ? value[0] : '\0';
          sex_ = letter == 'M' || letter == 'm'   ? Sex::kMale
                 : letter == 'F' || letter == 'f' ? Sex::kFemale
                                                  : Sex::kUnknown;
        } else if (TagIs(tag, "FAMC")) {
          // The family the person is a child of, as its CHIL lines say from the other side.
          const std::string_view family = PointerOf(line.value);
          if (!family.empty() && family != "VOID" && family.find(' ') == std::string_view::npos) {
            parentFamilies_.append(family).append(1, ' ');
          }
        } else if (TagIs(tag, "DEAT") || TagIs(tag, "BURI") || TagIs(tag, "CREM")) {
          // Any of them, whatever it holds: a DEAT with only a NOTE below is still the death.
          dead_ = true;
          if (TagIs(tag, "DEAT") && !sawDeath_) {
            sawDeath_ = true;
            under_ = Under::FirstDeath;
          }
        } else if (TagIs(tag, "EVEN")) {
          // "1 EVEN" with "2 TYPE Death" (or "Died"), as some programs write a death.
          eventIsDeath_ = false;
          eventDate_.reset();
          under_ = Under::Event;
        } else if ((TagIs(tag, "UID") || TagIs(tag, "_UID")) && !uid_) {
          Keep(uid_, line);
        }
        break;
      case Record::Family:
        // A couple of two men or two women may come as two HUSB or two WIFE lines: the second
        // takes the other place, the two kept in the order written.
        if (TagIs(tag, "HUSB") || TagIs(tag, "WIFE")) {
          const bool husband = TagIs(tag, "HUSB");
          std::string& own = husband ? husband_ : wife_;
          std::string& other = husband ? wife_ : husband_;
          if (own.empty()) {
            own.assign(Pointer(line));
          } else if (other.empty()) {
            if (!husband) husband_.swap(wife_);
            wife_.assign(Pointer(line));
          }
        } else if (TagIs(tag, "CHIL")) {
          AddChild(Pointer(line));
        } else if (TagIs(tag, "MARR") && !sawMarriage_) {
          sawMarriage_ = true;
          under_ = Under::FirstMarriage;
        } else if ((TagIs(tag, "DIV") || TagIs(tag, "ANUL")) && !divorced_) {
          divorced_ = true;
          annulled_ = TagIs(tag, "ANUL");
          under_ = Under::FirstSeparation;
        } else if ((TagIs(tag, "UID") || TagIs(tag, "_UID")) && !uid_) {
          Keep(uid_, line);
        }
        break;
      case Record::Other:
        break;
    }
  }

  void LevelTwo(const GedcomLine& line) {
    const std::string_view tag = line.tag;
    auto keep = [this, &line](Kept& kept) {
      if (!kept) Keep(kept, line);
    };
    switch (under_) {
      case Under::Gedc:
        if (TagIs(tag, "VERS")) {
          read_.header.version = Trimmed(ValueText(line));
          headerSet_.version = true;
        }
        break;
      case Under::FirstName:
        if (TagIs(tag, "GIVN")) {
          keep(givenPart_);
        } else if (TagIs(tag, "SURN")) {
          keep(surnamePart_);
        } else if (TagIs(tag, "NSFX")) {
          keep(suffixPart_);
        } else if (TagIs(tag, "NPFX")) {
          keep(prefixPart_);
        } else if (TagIs(tag, "SPFX")) {
          keep(surnamePrefixPart_);
        }
        break;
      case Under::FirstBirth:
        if (TagIs(tag, "DATE")) keep(birth_);
        break;
      case Under::FirstDeath:
        if (TagIs(tag, "DATE")) keep(death_);
        break;
      case Under::Event:
        if (TagIs(tag, "DATE")) {
          keep(eventDate_);
        } else if (TagIs(tag, "TYPE")) {
          const std::string type = Trimmed(ValueText(line));
          eventIsDeath_ = SameLetters(type, "DEATH") || SameLetters(type, "DIED");
        }
        break;
      case Under::FirstMarriage:
        if (TagIs(tag, "DATE")) keep(marriage_);
        break;
      case Under::FirstSeparation:
        if (TagIs(tag, "DATE")) keep(separation_);
        break;
      case Under::Nothing:
        break;
    }
  }

  // A child once, however often its CHIL line is written (among a family's first few dozen: a
  // child twice in a larger one does no harm); a pointer that is no xref, or holds a blank (no
  // pointer of GEDCOM does), is none.
  void AddChild(std::string_view xref) {
    if (xref.empty() || xref == "VOID" || xref.find(' ') != std::string_view::npos) return;
    constexpr uint32_t kLookedAt = 64;
    for (std::string_view rest = children_; childCount_ < kLookedAt && !rest.empty();) {
      const size_t end = rest.find(' ');
      if (rest.substr(0, end) == xref) return;
      rest.remove_prefix(end + 1);
    }
    children_.append(xref).append(1, ' ');
    ++childCount_;
  }

  static std::string_view PointerlessValue(std::string_view value) {
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return value;
  }

  // A value kept for the end of its record; its text's room is used again by the next record.
  // Its bytes are kLongestKeptText at most: cut is set when the value was longer.
  struct Kept {
    std::string bytes;
    int64_t lineNumber = 0;
    bool present = false;
    bool cut = false;
    explicit operator bool() const { return present; }
    const Kept& operator*() const { return *this; }
    const Kept* operator->() const { return this; }
    void reset() { present = false; }
  };

  // The line's value with its continuations, up to kLongestKeptText bytes and a character more
  // (to cut where a character begins), kept for the end of the record.
  void Keep(Kept& kept, GedcomLine line) {
    kept.cut = lines_.Join(line, kLongestKeptText + 8);
    kept.bytes.assign(line.value);
    if (kept.bytes.size() > kLongestKeptText) {
      CutAtCharacter(kept.bytes, kLongestKeptText);
      kept.cut = true;
    }
    kept.lineNumber = line.lineNumber;
    kept.present = true;
  }

  // A text that is looked at, not kept (the header's, an event's type), cut as a kept one
  // (without a word: no such text is shown whole).
  std::string ValueText(GedcomLine line) {
    lines_.Join(line, kLongestKeptText);
    return std::string(line.value);
  }

  static std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
  }

  void MakeDecoder() {
    const ByteOrderMark mark = part_ != nullptr ? part_->mark : lines_.byteOrderMark();
    // A part's texts are in the character set of the file's first header, as in one pass, even
    // where the part itself holds one more header.
    const GedcomHeader& header = part_ != nullptr ? part_->header : read_.header;
    bool unknown = false;
    decoder_ = std::make_unique<TextDecoder>(mark != ByteOrderMark::None, header.charset,
                                             header.version, unknown);
    seven_ = !header.version.empty() && header.version[0] >= '7' && header.version[0] <= '9';
    // A part leaves this to the reader of the whole file, which says it once, for line 1.
    if (unknown && part_ == nullptr) SayUnknownCharset(warnings_, read_.header.charset);
  }

  // The kept text in UTF-8, with what its decoding had to do said once (or for each line where
  // characters were lost).
  std::string Decoded(const Kept& kept) {
    TextDecoder::Repair repair = TextDecoder::Repair::None;
    std::string text = decoder_->ToUtf8(kept.bytes, repair);
    // A file that does not say its set and is not UTF-8 is read as ANSEL.
    const std::string set = !read_.header.charset.empty() ? read_.header.charset
                            : decoder_->charset() == TextDecoder::Charset::Undeclared ? "ANSEL"
                                                                                      : "UTF-8";
    const ByteOrderMark mark = part_ != nullptr ? part_->mark : lines_.byteOrderMark();
    if ((mark == ByteOrderMark::Utf16LittleEndian || mark == ByteOrderMark::Utf16BigEndian) &&
        text.find("\xEF\xBF\xBD") != std::string::npos) {
      warnings_.AddOnce(
          GedcomWarnings::Once::LoneSurrogate, kept.lineNumber,
          "UTF-16 that is no character (a lone surrogate) is shown as \"\xEF\xBF\xBD\"");
    }
    if (repair == TextDecoder::Repair::ReadAsUtf8) {
      warnings_.AddOnce(GedcomWarnings::Once::ReadAsUtf8, kept.lineNumber,
                        "the file says its character set is " + set +
                            " but holds UTF-8; its texts are read as UTF-8");
    } else if (repair == TextDecoder::Repair::ReadAsWindows1252) {
      warnings_.AddOnce(GedcomWarnings::Once::ReadAsWindows1252, kept.lineNumber,
                        decoder_->charset() == TextDecoder::Charset::Ascii
                            ? "the file says its character set is " + set +
                                  " but holds bytes beyond ASCII; its texts are read as "
                                  "Windows-1252"
                            : std::string("text that is not UTF-8; read as Windows-1252 where "
                                          "it is not"));
    } else if (repair == TextDecoder::Repair::Replaced) {
      warnings_.Add(kept.lineNumber,
                    "characters that are not " + set + " are shown as \"\xEF\xBF\xBD\"");
    }
    return text;
  }

  std::string DecodedName(const Kept& kept) {
    if (!kept) return {};
    if (kept.cut) {
      warnings_.Add(kept.lineNumber, "name cut to its first " + std::to_string(kLongestKeptText) +
                                         " bytes: it is longer than any real name");
    }
    std::string name = Decoded(*kept);
    UndoubleAts(name, seven_);
    return name;
  }

  // The date of a kept DATE value, its text copied into dateText.
  GedcomDate DateOf(const Kept& kept, std::string& dateText) {
    dateText.clear();
    if (!kept) return {};
    if (kept.cut) {
      warnings_.Add(kept.lineNumber, "a date of more than " + std::to_string(kLongestKeptText) +
                                         " bytes is no GEDCOM date: it makes no entry");
      return {};
    }
    dateText = Decoded(*kept);
    if (dateText.empty()) return {};
    GedcomDate date = ParseGedcomDate(dateText, !seven_);
    const int64_t line = kept->lineNumber;
    const std::string quoted = "the date " + Quoted(dateText);
    if (date.qualifier == DateQualifier::Unreadable) {
      if ((date.faults & kUncountedCalendar) != 0) {
        warnings_.Add(line, quoted + " is of a calendar that is not converted: it makes no entry");
      } else if ((date.faults & kSlashYear) != 0) {
        warnings_.Add(line, quoted +
                                " has a slash that is no double-dated year (only a Gregorian "
                                "date of GEDCOM 5 has one, as 1740/41): it makes no entry");
      } else if ((date.faults & kBeyondCalendars) != 0) {
        warnings_.Add(line, quoted +
                                " falls after 9999, the last year of a calendar: it makes "
                                "no entry");
      } else {
        warnings_.Add(line, quoted + " is no GEDCOM date: it makes no entry");
      }
    } else if (date.qualifier == DateQualifier::Phrase) {
      warnings_.AddOnce(GedcomWarnings::Once::PhraseDate, line,
                        quoted + " is words, no date: it makes no entry");
    } else if (date.day != 0 && date.month != 0) {
      // An entry all the same, from a date the standard does not write so.
      if ((date.faults & kNoYear) != 0) {
        warnings_.Add(line, quoted +
                                " has no year, as a GEDCOM date has: its entry counts no "
                                "years");
      }
      if ((date.faults & kMonthWritten) != 0) {
        static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        warnings_.Add(line, quoted + " writes its month as GEDCOM does not (" +
                                kMonths[date.writtenMonth - 1] + "): read all the same");
      }
    }
    return date;
  }

  // The end of an EVEN of a person: one of TYPE Death marks the death, and gives its date where
  // no DEAT does.
  void EndEvent() {
    if (!eventIsDeath_) return;
    dead_ = true;
    if (eventDate_ && !eventDeath_) eventDeath_ = eventDate_;
  }

  // A UID as written, its blanks at the ends removed.
  std::string Uid() { return uid_ ? Trimmed(Decoded(uid_)) : std::string(); }

  void EndRecord() {
    if (under_ == Under::Event) EndEvent();
    under_ = Under::Nothing;
    if (record_ == Record::Person) {
      EndPerson();
    } else if (record_ == Record::Family) {
      GedcomTree::FamilyParts parts;
      parts.xref = xref_;
      parts.husbandXref = husband_;
      parts.wifeXref = wife_;
      parts.childXrefs = children_;
      parts.childCount = childCount_;
      parts.marriage = DateOf(marriage_, birthText_);
      parts.divorced = divorced_;
      parts.annulled = annulled_;
      parts.separation = DateOf(separation_, deathText_);
      parts.lineNumber = recordLine_;
      const std::string uid = Uid();
      parts.uid = uid;
      read_.tree.AddFamily(parts);
    }
    record_ = Record::Other;
  }

  void EndPerson() {
    GedcomTree::PersonParts parts;
    parts.xref = xref_;
    PersonName name;
    if (name_) {
      NamePieces pieces;
      auto piece = [this](const Kept& kept) {
        return kept ? std::optional<std::string>(DecodedName(kept)) : std::nullopt;
      };
      pieces.prefix = piece(prefixPart_);
      pieces.given = piece(givenPart_);
      pieces.surnamePrefix = piece(surnamePrefixPart_);
      pieces.surname = piece(surnamePart_);
      pieces.suffix = piece(suffixPart_);
      name = NameOf(DecodedName(name_), pieces);
    }
    const std::string& given = name.given;
    const std::string& surname = name.surname;
    const std::string& suffix = name.suffix;
    parts.givenNames = given;
    parts.surname = surname;
    parts.nameSuffix = suffix;
    parts.named = !given.empty() || !surname.empty();
    parts.birth = DateOf(birth_, birthText_);
    parts.dead = dead_;
    parts.death = DateOf(death_ ? death_ : eventDeath_, deathText_);
    const std::string uid = Uid();
    parts.uid = uid;
    parts.lineNumber = recordLine_;
    parts.sex = sex_;
    parts.parentFamilyXrefs = parentFamilies_;
    read_.tree.AddPerson(parts);
  }

  GedcomLineReader& lines_;
  GedcomWarnings& warnings_;
  GedcomRead& read_;
  const PartStart* part_;
  HeaderSet headerSet_;
  bool recordsBegan_ = false;
  uint64_t firstRecord_ = 0;
  int64_t firstRecordLine_ = 0;
  bool afterTrailerSaid_ = false;
  std::unique_ptr<TextDecoder> decoder_;
  bool seven_ = false;

  Record record_ = Record::Other;
  Under under_ = Under::Nothing;
  std::string xref_;
  int64_t recordLine_ = 0;
  Kept name_, prefixPart_, givenPart_, surnamePrefixPart_, surnamePart_, suffixPart_, birth_,
      death_, eventDate_, eventDeath_, uid_, marriage_, separation_;
  bool eventIsDeath_ = false;
  bool sawBirth_ = false, sawDeath_ = false, sawMarriage_ = false;
  bool dead_ = false, divorced_ = false, annulled_ = false, sawSex_ = false;
  Sex sex_ = Sex::kUnknown;
  std::string husband_, wife_;
  std::string children_;  // the CHIL xrefs, each followed by a blank
  uint32_t childCount_ = 0;
  std::string parentFamilies_;  // the FAMC xrefs, each followed by a blank
  std::string birthText_, deathText_;
};

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[name.size() - end.size() + i]);
    if (std::tolower(c) != end[i]) return false;
  }
  return true;
}

// A name as a shell command takes it: as it is when it holds nothing the shell reads, else in
// single quotes.
std::string ShellWord(const std::string& name) {
  if (!name.empty() && name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                              "0123456789_./+,:@%=-") == std::string::npos) {
    return name;
  }
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Why bytes that do not begin as a GEDCOM file were refused, and what to do with a file of
// another program or a compressed one, by what its bytes are and its name (fileName).
std::string StartError(const GedcomLineReader& lines, const std::string& fileName) {
  if (lines.readError()) return lines.readError().message();
  if (lines.zipArchive()) {
    return "not a GEDCOM file but a ZIP archive (unzip it: a GEDCOM 7 .gdz file holds its tree "
           "as gedcom.ged)";
  }
  const bool package = EndsWithIgnoringCase(fileName, ".gpkg") && lines.gzipCompressed();
  if (package || lines.grampsXml() ||
      (EndsWithIgnoringCase(fileName, ".gramps") && lines.gzipCompressed())) {
    const size_t dot = fileName.rfind('.');
    const std::string converted =
        (dot == std::string::npos || dot < fileName.rfind('/') + 1 ? fileName
                                                                   : fileName.substr(0, dot)) +
        ".ged";
    return std::string(package ? "a Gramps package" : "a Gramps file") +
           ", not a GEDCOM file: convert it (gramps -i " + ShellWord(fileName) + " -e " +
           ShellWord(converted) +
           ", or in Gramps Family Trees, Export..., GEDCOM) and give the GEDCOM file";
  }
  if (lines.gzipCompressed()) {
    if (EndsWithIgnoringCase(fileName, ".gz")) {
      const std::string unpacked = fileName.substr(0, fileName.size() - 3);
      return "gzip-compressed, not a GEDCOM file as it is: unpack it (gunzip -k " +
             ShellWord(fileName) + ") and give " + ShellWord(unpacked);
    }
    return "gzip-compressed, not a GEDCOM file as it is: unpack it (gunzip -c " +
           ShellWord(fileName) + " > family.ged) and give family.ged";
  }
  if (lines.recordWithoutHeader()) {
    return "not a GEDCOM file as it stands: it begins with a record where a GEDCOM file begins "
           "with its header, \"0 HEAD\" (a file cut short at its start, or records copied "
           "without their header)";
  }
  return "not a GEDCOM file";
}

// The first line start in (from, limit) whose line reads as a record's first line, or limit
// when there is none. The lines are read from the file up to fileEnd, a window at a time; a line
// of more than half a window is taken for none, which only makes a part larger. Every window is
// read whole or the scan ends with error set (a file cut short: FileChangedError()).
uint64_t NextRecordStart(int descriptor, uint64_t from, uint64_t limit, uint64_t fileEnd,
                         std::error_code& error) {
  constexpr size_t kWindow = kCutWindow;
  constexpr size_t kLongestCandidate = kWindow / 2;
  std::vector<char> window(kWindow);
  uint64_t windowStart = 0;
  size_t windowSize = 0;
  auto load = [&](uint64_t at) {
    windowStart = at;
    windowSize = 0;
    const uint64_t end = std::min<uint64_t>(fileEnd, at + kWindow);
    FileRangeByteSource source(descriptor, at, end);
    while (windowSize < end - at && !error) {
      windowSize += source.Read(window.data() + windowSize, end - at - windowSize, error);
    }
  };
  auto isTerminator = [](char c) { return c == '\n' || c == '\r'; };
  load(from);
  uint64_t at = from;  // where the next line end is looked for
  while (!error) {
    const char* begin = window.data() + (at - windowStart);
    const char* end = window.data() + windowSize;
    const char* terminator = std::find_if(begin, end, isTerminator);
    if (terminator == end) {
      if (windowStart + windowSize >= std::min(limit, fileEnd)) return limit;
      load(windowStart + windowSize);
      at = windowStart;
      continue;
    }
    const uint64_t start = windowStart + static_cast<uint64_t>(terminator - window.data()) + 1;
    if (start >= limit) return limit;
    if (start + kLongestCandidate > windowStart + windowSize &&
        windowStart + windowSize < fileEnd) {
      load(start);
      if (error) break;
    }
    const char* line = window.data() + (start - windowStart);
    const char* windowEnd = window.data() + windowSize;
    const char* lineEnd = std::find_if(line, windowEnd, isTerminator);
    const bool whole = lineEnd != windowEnd || windowStart + windowSize == fileEnd;
    std::string_view tag;
    if (whole && IsRecordLine(std::string_view(line, static_cast<size_t>(lineEnd - line)), tag)) {
      return start;
    }
    at = start;
  }
  return limit;
}

// One part of a file after its header, read on a worker thread: it reads its own bytes by
// pread(2) and writes only its own members.
struct FilePart {
  FilePart(const std::string& fileName, size_t shown, uint64_t begin, uint64_t end)
      : begin(begin), end(end), warnings(fileName, shown) {}
  uint64_t begin, end;
  GedcomWarnings warnings;
  GedcomRead read;
  int64_t lineCount = 0;
  bool ended = false;  // by the TRLR line
  bool afterTrailerSaid = false;
  HeaderSet headerSet;  // what one more header in it set
  bool recordsBegan = false;
  std::string error;

  void Read(int descriptor, const PartStart& start) {
    FileRangeByteSource source(descriptor, begin, end);
    GedcomLineReader lines(source, warnings);
    TreeReader reader(lines, warnings, read, &start);
    ended = reader.ReadRecords();
    if (lines.readError()) error = lines.readError().message();
    lineCount = lines.lineCount();
    afterTrailerSaid = reader.afterTrailerSaid();
    headerSet = reader.headerSet();
    recordsBegan = reader.recordsBegan();
  }
};

// What ReadInParts did.
enum class PartsRead { Done, Failed, OnePass };

// Reads the file in parts side by side and joins them, so that the result and the warnings are
// those of one pass: the header first, then the bytes after it cut at records' first lines, each
// part read by the one-pass reader on its own, the parts joined in the file's order up to the
// one that holds the TRLR line. OnePass, with nothing done, where the bytes cannot be cut so
// (UTF-16).
PartsRead ReadInParts(const FileByteSource& file, const GedcomReadOptions& options,
                      unsigned threads, GedcomWarnings& warnings, GedcomRead& read,
                      std::string& error) {
  const int descriptor = file.descriptor();
  const uint64_t fileSize = file.size();
  GedcomWarnings said(warnings.fileName(), warnings.shown());
  GedcomRead whole;
  FileRangeByteSource headerSource(descriptor, 0, fileSize);
  GedcomLineReader headerLines(headerSource, said);
  // Bytes that are no GEDCOM file are refused from their first block, whatever their size.
  if (!headerLines.Start()) {
    error = StartError(headerLines, warnings.fileName());
    return PartsRead::Failed;
  }
  PartStart start;
  start.mark = headerLines.byteOrderMark();
  if (start.mark == ByteOrderMark::Utf16LittleEndian ||
      start.mark == ByteOrderMark::Utf16BigEndian) {
    return PartsRead::OnePass;
  }
  TreeReader header(headerLines, said, whole);
  const bool endedInHeader = header.ReadRecords(true);
  if (headerLines.readError()) {
    error = headerLines.readError().message();
    return PartsRead::Failed;
  }
  if (endedInHeader || !header.recordsBegan()) {
    // The whole file was its header: read already.
    if (!endedInHeader) said.Add(headerLines.lineCount(), kNoTrailer);
    if (!whole.tree.Finish(said, error)) return PartsRead::Failed;
    warnings.Absorb(said, 0);
    read = std::move(whole);
    return PartsRead::Done;
  }
  start.header = whole.header;
  const uint64_t headerEnd = header.firstRecord();

  // The parts: the bytes after the header shared out, each part beginning at a record.
  const uint64_t rest = fileSize - headerEnd;
  const uint64_t partBytes =
      options.partBytes != 0
          ? options.partBytes
          : std::max<uint64_t>(kSmallestPart, rest / (threads * kPartsPerThread));
  const uint64_t partCount = std::max<uint64_t>(1, (rest + partBytes - 1) / partBytes);
  std::vector<uint64_t> starts = {headerEnd};
  std::error_code scanError;
  for (uint64_t i = 1; i < partCount; ++i) {
    // A record beginning at the share's first byte or after it, and before the next share.
    const uint64_t from = std::max(starts.back(), headerEnd + rest * i / partCount);
    const uint64_t limit = headerEnd + rest * (i + 1) / partCount;
    const uint64_t next = NextRecordStart(descriptor, from - 1, limit, fileSize, scanError);
    if (scanError) {
      error = scanError.message();
      return PartsRead::Failed;
    }
    if (next > starts.back() && next < limit) starts.push_back(next);
  }

  int64_t lineOffset = header.firstRecordLine() - 1;
  bool ended = false;
  HeaderSet headerSet;
  ParallelInOrder<std::unique_ptr<FilePart>>(
      starts.size(), threads,
      [&](size_t i) {
        auto part = std::make_unique<FilePart>(warnings.fileName(), warnings.shown(), starts[i],
                                               i + 1 < starts.size() ? starts[i + 1] : fileSize);
        part->Read(descriptor, start);
        return part;
      },
      [&](size_t i, std::unique_ptr<FilePart> part) {
        // What one pass says when the first record after the header begins.
        if (i == 0 && part->recordsBegan) {
          bool unknown = false;
          const TextDecoder decoder(false, start.header.charset, start.header.version, unknown);
          if (unknown) SayUnknownCharset(said, start.header.charset);
        }
        if (!part->error.empty()) {
          error = part->error;
          return false;
        }
        said.Absorb(part->warnings, lineOffset);
        // One more header sets the header's texts as it would have in one pass.
        if (part->headerSet.charset) whole.header.charset = part->read.header.charset;
        if (part->headerSet.program) whole.header.program = part->read.header.program;
        if (part->headerSet.version) whole.header.version = part->read.header.version;
        if (!whole.tree.Append(std::move(part->read.tree), lineOffset)) return false;
        lineOffset += part->lineCount;
        ended = part->ended;
        // The TRLR line at the end of its part, records after it in the next: one pass says so
        // at the next part's first line, a record's.
        if (ended && !part->afterTrailerSaid && i + 1 < starts.size()) {
          said.AddOnce(GedcomWarnings::Once::AfterTrailer, lineOffset + 1, kAfterTrailer);
        }
        return !ended;
      });
  if (!error.empty()) return PartsRead::Failed;
  if (!ended) said.Add(lineOffset, kNoTrailer);
  if (!whole.tree.Finish(said, error, threads)) return PartsRead::Failed;
  warnings.Absorb(said, 0);
  read = std::move(whole);
  return PartsRead::Done;
}

}  // namespace

bool ReadGedcom(ByteSource& source, GedcomWarnings& warnings, GedcomRead& read,
                std::string& error) {
  GedcomLineReader lines(source, warnings);
  if (!lines.Start()) {
    error = StartError(lines, warnings.fileName());
    return false;
  }
  if (!TreeReader(lines, warnings, read).Run(error)) return false;
  if (lines.readError()) {
    error = lines.readError().message();
    return false;
  }
  return true;
}

bool ReadGedcomFile(const std::string& path, GedcomWarnings& warnings, GedcomRead& read,
                    std::string& error, const GedcomReadOptions& options) {
  FileByteSource source(path);
  return ReadGedcomFile(source, warnings, read, error, options);
}

bool ReadGedcomFile(FileByteSource& source, GedcomWarnings& warnings, GedcomRead& read,
                    std::string& error, const GedcomReadOptions& options) {
  if (source.error()) {
    error = source.error().message();
    return false;
  }
  const unsigned threads =
      options.threads != 0 ? options.threads : ThreadsFor(source.size(), options.partsFrom);
  bool ok = false;
  PartsRead parts = PartsRead::OnePass;
  if (threads > 1 && source.regular() && source.size() >= options.partsFrom) {
    parts = ReadInParts(source, options, threads, warnings, read, error);
    ok = parts == PartsRead::Done;
  }
  // Read by pread(2) alone, the file is still at its start.
  if (parts == PartsRead::OnePass) ok = ReadGedcom(source, warnings, read, error);
  // A file that grew while it was read (after its TRLR line too) is not the one that was read.
  struct stat status {};
  if (ok && source.regular() && fstat(source.descriptor(), &status) == 0 &&
      static_cast<uint64_t>(status.st_size) != source.size()) {
    error = FileChangedError().message();
    read = GedcomRead();
    return false;
  }
  return ok;
}

}  // namespace qm::gedcom
