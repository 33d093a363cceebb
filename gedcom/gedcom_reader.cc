// The record walk: a small state per record (which record, which first event of it the lines
// are under) and the few texts kept, decoded into UTF-8 when the record ends.
#include "gedcom/gedcom_reader.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_encoding.h"
#include "gedcom/gedcom_lines.h"

namespace qm::gedcom {

namespace {

enum class Record { Header, Person, Family, Other };
// Which line of the record the lines below level 1 are under.
enum class Under { Nothing, Gedc, FirstName, FirstBirth, FirstDeath, FirstMarriage };

// Blanks at the ends removed and each run of them inside made one, in place.
void Collapse(std::string& text) {
  size_t to = 0;
  for (size_t from = 0; from < text.size(); ++from) {
    if (text[from] == ' ' && (to == 0 || text[to - 1] == ' ')) continue;
    text[to++] = text[from];
  }
  if (to > 0 && text[to - 1] == ' ') --to;
  text.resize(to);
}

std::string Collapsed(std::string_view view) {
  std::string text(view);
  Collapse(text);
  return text;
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

class TreeReader {
 public:
  TreeReader(GedcomLineReader& lines, GedcomWarnings& warnings, GedcomRead& read)
      : lines_(lines), warnings_(warnings), read_(read) {}

  void Run() {
    GedcomLine line;
    bool ended = false;
    while (lines_.Next(line)) {
      // The lines below what is kept are passed over unread: the notes, sources and places
      // that make most of a file.
      if (line.level == 0) {
        EndRecord();
        if (TagIs(line.tag, "TRLR")) {
          ended = true;
          break;
        }
        StartRecord(line);
        if (record_ == Record::Other) lines_.SkipBelow(0);
      } else if (line.level == 1) {
        under_ = Under::Nothing;
        LevelOne(line);
        if (under_ == Under::Nothing) lines_.SkipBelow(1);
      } else {
        LevelTwo(line);
        lines_.SkipBelow(2);
      }
    }
    EndRecord();
    if (!ended && !lines_.readError()) {
      warnings_.Add(lines_.lineCount(), "the file ends without its TRLR line: it may be cut short");
    }
    read_.tree.Finish(warnings_);
  }

 private:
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
    givenPart_.reset();
    surnamePart_.reset();
    suffixPart_.reset();
    birth_.reset();
    death_.reset();
    marriage_.reset();
    sawBirth_ = sawDeath_ = sawMarriage_ = dead_ = divorced_ = false;
    husband_.clear();
    wife_.clear();
  }

  // Each branch ends with the line's one Joined(), which may leave its views behind: no test of
  // the tag follows one.
  void LevelOne(const GedcomLine& line) {
    const std::string_view tag = line.tag;
    switch (record_) {
      case Record::Header:
        if (TagIs(tag, "CHAR")) {
          read_.header.charset = Trimmed(Joined(line));
        } else if (TagIs(tag, "SOUR")) {
          read_.header.program = Trimmed(Joined(line));
        } else if (TagIs(tag, "GEDC")) {
          under_ = Under::Gedc;
        }
        break;
      case Record::Person:
        if (TagIs(tag, "NAME") && !name_) {
          name_.Keep(Joined(line), line.lineNumber);
          under_ = Under::FirstName;
        } else if (TagIs(tag, "BIRT") && !sawBirth_) {
          sawBirth_ = true;
          under_ = Under::FirstBirth;
        } else if (TagIs(tag, "DEAT") || TagIs(tag, "BURI") || TagIs(tag, "CREM")) {
          dead_ = true;
          if (TagIs(tag, "DEAT") && !sawDeath_) {
            sawDeath_ = true;
            under_ = Under::FirstDeath;
          }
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
            own.assign(PointerOf(line.value));
          } else if (other.empty()) {
            if (!husband) husband_.swap(wife_);
            wife_.assign(PointerOf(line.value));
          }
        } else if (TagIs(tag, "MARR") && !sawMarriage_) {
          sawMarriage_ = true;
          under_ = Under::FirstMarriage;
        } else if (TagIs(tag, "DIV") || TagIs(tag, "ANUL")) {
          divorced_ = true;
        }
        break;
      case Record::Other:
        break;
    }
  }

  void LevelTwo(const GedcomLine& line) {
    const std::string_view tag = line.tag;
    auto keep = [this, &line](Kept& kept) {
      if (!kept) kept.Keep(Joined(line), line.lineNumber);
    };
    switch (under_) {
      case Under::Gedc:
        if (TagIs(tag, "VERS")) read_.header.version = Trimmed(Joined(line));
        break;
      case Under::FirstName:
        if (TagIs(tag, "GIVN")) {
          keep(givenPart_);
        } else if (TagIs(tag, "SURN")) {
          keep(surnamePart_);
        } else if (TagIs(tag, "NSFX")) {
          keep(suffixPart_);
        }
        break;
      case Under::FirstBirth:
        if (TagIs(tag, "DATE")) keep(birth_);
        break;
      case Under::FirstDeath:
        if (TagIs(tag, "DATE")) keep(death_);
        break;
      case Under::FirstMarriage:
        if (TagIs(tag, "DATE")) keep(marriage_);
        break;
      case Under::Nothing:
        break;
    }
  }

  // A value kept for the end of its record; its text's room is used again by the next record.
  struct Kept {
    std::string bytes;
    int64_t lineNumber = 0;
    bool present = false;
    explicit operator bool() const { return present; }
    const Kept& operator*() const { return *this; }
    const Kept* operator->() const { return this; }
    void Keep(std::string_view value, int64_t line) {
      bytes.assign(value);
      lineNumber = line;
      present = true;
    }
    void reset() { present = false; }
  };

  // The value with its continuations (copied before the line's next use: the views go).
  std::string_view Joined(GedcomLine line) {
    lines_.Join(line);
    return line.value;
  }

  static std::string Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
  }

  void MakeDecoder() {
    const ByteOrderMark mark = lines_.byteOrderMark();
    bool unknown = false;
    decoder_ = std::make_unique<TextDecoder>(mark != ByteOrderMark::None, read_.header.charset,
                                             read_.header.version, unknown);
    seven_ = !read_.header.version.empty() && read_.header.version[0] >= '7' &&
             read_.header.version[0] <= '9';
    if (unknown) {
      warnings_.Add(1, "the character set \"" + read_.header.charset +
                           "\" is unknown; its texts are read as UTF-8 where they are, else as "
                           "ANSEL");
    }
  }

  // The kept text in UTF-8, with what its decoding had to do said once (or for each line where
  // characters were lost).
  std::string Decoded(const Kept& kept) {
    TextDecoder::Repair repair = TextDecoder::Repair::None;
    std::string text = decoder_->ToUtf8(kept.bytes, repair);
    const std::string set = read_.header.charset.empty() ? "UTF-8" : read_.header.charset;
    if (repair == TextDecoder::Repair::ReadAsUtf8 && !saidUtf8_) {
      saidUtf8_ = true;
      warnings_.Add(kept.lineNumber, "the file says its character set is " + set +
                                         " but holds UTF-8; its texts are read as UTF-8");
    } else if (repair == TextDecoder::Repair::ReadAsWindows1252 && !saidWindows1252_) {
      saidWindows1252_ = true;
      warnings_.Add(kept.lineNumber,
                    "text that is not UTF-8; read as Windows-1252 where it is not");
    } else if (repair == TextDecoder::Repair::Replaced) {
      warnings_.Add(kept.lineNumber,
                    "characters that are not " + set + " are shown as \"\xEF\xBF\xBD\"");
    }
    return text;
  }

  std::string DecodedName(const Kept& kept) {
    if (!kept) return {};
    std::string name = Decoded(*kept);
    UndoubleAts(name, seven_);
    return name;
  }

  // The date of a kept DATE value, its text copied into dateText.
  GedcomDate DateOf(const Kept& kept, std::string& dateText) {
    dateText.clear();
    if (!kept) return {};
    dateText = Decoded(*kept);
    if (dateText.empty()) return {};
    GedcomDate date = ParseGedcomDate(dateText);
    if (date.qualifier == DateQualifier::Unreadable) {
      warnings_.Add(kept->lineNumber,
                    "the date \"" + dateText + "\" is no GEDCOM date: it makes no entry");
    }
    return date;
  }

  void EndRecord() {
    if (record_ == Record::Person) {
      EndPerson();
    } else if (record_ == Record::Family) {
      GedcomTree::FamilyParts parts;
      parts.xref = xref_;
      parts.husbandXref = husband_;
      parts.wifeXref = wife_;
      parts.marriage = DateOf(marriage_, birthText_);
      parts.divorced = divorced_;
      parts.lineNumber = recordLine_;
      read_.tree.AddFamily(parts);
    }
    record_ = Record::Other;
  }

  void EndPerson() {
    GedcomTree::PersonParts parts;
    parts.xref = xref_;
    // The name's parts from the slashes: given names before the surname, what follows it a
    // suffix ("John /Smith/ Jr."); a name with nothing before the surname has its given names
    // after it ("/Nagy/ Ferenc").
    std::string given, surname, suffix;
    if (name_) {
      const std::string decoded = DecodedName(name_);
      const std::string_view name = decoded;  // its parts cut without copies of their own
      const size_t open = name.find('/');
      if (open == std::string_view::npos) {
        given = decoded;
      } else {
        const size_t close = name.find('/', open + 1);
        std::string before = Collapsed(name.substr(0, open));
        surname = Collapsed(name.substr(
            open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
        std::string after =
            close == std::string_view::npos ? std::string() : Collapsed(name.substr(close + 1));
        if (before.empty()) {
          given = std::move(after);
        } else {
          given = std::move(before);
          suffix = std::move(after);
        }
      }
    }
    if (givenPart_) given = DecodedName(givenPart_);
    if (surnamePart_) surname = DecodedName(surnamePart_);
    if (suffixPart_ && suffix.empty()) suffix = DecodedName(suffixPart_);
    parts.givenNames = given;
    parts.surname = surname;
    parts.nameSuffix = suffix;
    parts.named = !given.empty() || !surname.empty();
    parts.birth = DateOf(birth_, birthText_);
    parts.dead = dead_;
    parts.death = DateOf(death_, deathText_);
    parts.lineNumber = recordLine_;
    read_.tree.AddPerson(parts);
  }

  GedcomLineReader& lines_;
  GedcomWarnings& warnings_;
  GedcomRead& read_;
  std::unique_ptr<TextDecoder> decoder_;
  bool seven_ = false;
  bool saidUtf8_ = false;
  bool saidWindows1252_ = false;

  Record record_ = Record::Other;
  Under under_ = Under::Nothing;
  std::string xref_;
  int64_t recordLine_ = 0;
  Kept name_, givenPart_, surnamePart_, suffixPart_, birth_, death_, marriage_;
  bool sawBirth_ = false, sawDeath_ = false, sawMarriage_ = false;
  bool dead_ = false, divorced_ = false;
  std::string husband_, wife_;
  std::string birthText_, deathText_;
};

}  // namespace

bool ReadGedcom(ByteSource& source, GedcomWarnings& warnings, GedcomRead& read,
                std::string& error) {
  GedcomLineReader lines(source, warnings);
  if (!lines.Start()) {
    error = lines.readError()    ? lines.readError().message()
            : lines.zipArchive() ? "not a GEDCOM file but a ZIP archive (unzip it: a GEDCOM 7 "
                                   ".gdz file holds its tree as gedcom.ged)"
                                 : "not a GEDCOM file";
    return false;
  }
  try {
    TreeReader(lines, warnings, read).Run();
  } catch (const std::length_error& tooLarge) {
    error = tooLarge.what();
    return false;
  }
  if (lines.readError()) {
    error = lines.readError().message();
    return false;
  }
  return true;
}

bool ReadGedcomFile(const std::string& path, GedcomWarnings& warnings, GedcomRead& read,
                    std::string& error) {
  FileByteSource source(path);
  if (source.error()) {
    error = source.error().message();
    return false;
  }
  return ReadGedcom(source, warnings, read, error);
}

}  // namespace qm::gedcom
