// The sample-database writer: description parser, date encoder, name tree, file images, and the
// benchmark generator. It encodes on its own, without the readers' code, so that a round trip
// through the readers checks both.
#include "tools/paf_writer.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "platform/ascii_case.h"
#include "platform/code_page_437.h"

namespace qm {

namespace {

// Record lengths in bytes. Record n starts at n times the length, and slot 0 holds the header
// record or, in the name file, stands for no name.
constexpr int kIndividualLength = 92;
constexpr int kMarriageLength = 28;
// Two bytes of left pointer, 17 of text and two of right pointer.
constexpr int kNameLength = 21;
constexpr size_t kNameTextLength = 17;
// The most an int16_t holds. Spouse RINs are cast to that type after RecordNumber has checked them
// against this limit.
constexpr int32_t kHighestRecordNumber = 32767;

// The index plus 1 is the month number that Pack stores.
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Month-or-status numbers 13-24.
constexpr std::string_view kStatusWords[] = {"SEE NOTES", "SUBMITTED", "CLEARED",   "UNCLEARED",
                                             "COMPLETED", "CANCELLED", "STILLBORN", "INFANT",
                                             "DNS/CAN",   "DNS",       "BIC",       "CHILD"};
// A word before a date and the two-bit value Pack puts in the low bits of the third byte.
struct Modifier {
  std::string_view word;
  int value;
};
constexpr Modifier kModifiers[] = {{"BEF", 0}, {"ABT", 1}, {"AFT", 3}};
// A plain date carries 2, not 0, because 0 already means BEF.
constexpr int kNoModifier = 2;

// Never returns, so callers may dereference an optional straight after a failed check has called
// it. ParseDescription catches the error to put the line number in front.
[[noreturn]] void Fail(const std::string& message) { throw DescriptionError(message); }

// Returns a view into the same text, so the caller's buffer must outlive the result. A carriage
// return is dropped only at the end, which is enough for lines that end in CR LF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits at runs of spaces and tabs. Blank text gives an empty list, so a caller must rule that
// out before using front().
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    // Trailing blanks leave end equal to at, and no empty word is added for them.
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Decimal digits only, without a sign; leading zeros are accepted.
std::optional<int> Number(std::string_view text) {
  // Nine digits reach 999,999,999 at most, so the sum below cannot overflow an int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// One or more underscores stand for a part of a date that is not known; the date parser stores it
// as 0.
bool IsMissing(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c == '_'; });
}

std::optional<int> MonthNumber(std::string_view word) {
  for (size_t i = 0; i < std::size(kMonths); ++i) {
    if (SameIgnoringAsciiCase(word, kMonths[i])) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

// Packs 12 bits of year, 5 of month or status, 5 of day, 2 of modifier and 8 of second-year
// offset. 12 Mar 1850 has year 0x73A, so the bytes are 73, A1 (A, then 3 >> 1), B2 (0x80 for the
// odd month, 12 << 2, plus 2) and 00. Nothing is masked against excess: a day above 31 would spill
// into the month's bit, so callers check ranges first.
PafDate Pack(int year, int number, int day, int modifier, int secondYearOffset) {
  return {static_cast<uint8_t>(year >> 4),
          static_cast<uint8_t>(((year & 0x0F) << 4) | (number >> 1)),
          static_cast<uint8_t>(((number & 1) << 7) | (day << 2) | modifier),
          static_cast<uint8_t>(secondYearOffset)};
}

// A name part as code page 437 bytes.
std::string NameBytes(std::string_view utf8) {
  std::string bytes;
  for (size_t at = 0; at < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[at]);
    // The lead byte tells how many bytes the character takes; 0 marks a byte that cannot start
    // one, such as a continuation byte.
    int length = lead < 0x80         ? 1
                 : lead >> 5 == 0x6  ? 2
                 : lead >> 4 == 0xE  ? 3
                 : lead >> 3 == 0x1E ? 4
                                     : 0;
    // Checked before the continuation bytes are read, so a character cut off at the end is an
    // error and not a read past the text.
    if (length == 0 || at + static_cast<size_t>(length) > utf8.size()) Fail("name is not UTF-8");
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      auto next = static_cast<unsigned char>(utf8[at + static_cast<size_t>(i)]);
      if (next >> 6 != 0x2) Fail("name is not UTF-8");
      // Each continuation byte adds six bits. For "ü", C3 BC, the lead leaves 3, and 3 << 6 | 0x3C
      // is 0xFC.
      c = (c << 6) | (next & 0x3F);
    }
    at += static_cast<size_t>(length);
    // This also keeps zero bytes out of names, which matters because zero is the fill after a
    // short name in its record.
    if (c < 0x20 || c == 0x7F) Fail("name holds a control character");
    // ASCII keeps its value; only higher characters are looked up in the code page table.
    std::optional<uint8_t> code =
        c < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(c)) : UnicodeToCp437(c);
    if (!code) Fail("name holds a character code page 437 does not have");
    bytes.push_back(static_cast<char>(*code));
  }
  // The limit counts encoded bytes, not UTF-8 bytes: "Müller" is 7 bytes of input but 6 here. An
  // empty name passes and comes back empty.
  if (bytes.size() > kNameTextLength) Fail("name longer than 17 characters: " + std::string(utf8));
  return bytes;
}

// The words exist because a plain space would be trimmed away before it got here and a zero byte
// is awkward to type. An empty value is refused by the length check.
char ParseMark(std::string_view text) {
  if (text == "blank") return ' ';
  if (text == "zero") return '\0';
  if (text.size() != 1) Fail("a mark is one character, \"blank\" or \"zero\"");
  return text.front();
}

// Given names and /surname/.
void ParseName(std::string_view text, SampleIndividual& individual) {
  // The first slash is found before quotes are looked at, so a quoted given name cannot contain a
  // slash.
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) Fail("the surname goes between slashes: /Surname/");
  size_t closing = text.find('/', slash + 1);
  if (closing == std::string_view::npos) Fail("the surname has no closing slash");
  if (!Trim(text.substr(closing + 1)).empty()) Fail("text after the surname");
  // "//" gives an empty surname, which BuildPafFiles stores as pointer 0.
  individual.surname = NameBytes(text.substr(slash + 1, closing - slash - 1));

  std::string_view given = text.substr(0, slash);
  size_t count = 0;
  size_t at = 0;
  while (true) {
    while (at < given.size() && (given[at] == ' ' || given[at] == '\t')) ++at;
    if (at >= given.size()) break;
    std::string_view name;
    // Quotes keep spaces inside one name: "Anna Maria" in quotes followed by Eva fills two slots,
    // not three. An empty pair of quotes takes a slot and leaves it empty.
    if (given[at] == '"') {
      size_t end = given.find('"', at + 1);
      if (end == std::string_view::npos) Fail("a quoted name has no closing quote");
      name = given.substr(at + 1, end - at - 1);
      at = end + 1;
    } else {
      size_t end = at;
      while (end < given.size() && given[end] != ' ' && given[end] != '\t') ++end;
      name = given.substr(at, end - at);
      at = end;
    }
    // Tested before the slot is written, so a fourth name cannot land outside the array.
    if (count == individual.givenNames.size()) Fail("more than three given names");
    individual.givenNames[count++] = NameBytes(name);
  }
}

// Returns at least one part, even for empty text, so callers may use element 0 unchecked. Empty
// parts are kept: a trailing ";" in a description line gives an empty last field, which
// ParseDescription refuses as an unknown one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    // When no separator is left, the length passed is npos and substr takes everything to the end.
    parts.push_back(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// "keyword value", value trimmed.
std::pair<std::string_view, std::string_view> KeywordAndValue(std::string_view field) {
  size_t space = field.find_first_of(" \t");
  // A keyword alone has an empty value: "born" by itself gives the empty date, while "mark" by
  // itself is an error in ParseMark.
  if (space == std::string_view::npos) return {field, {}};
  return {field.substr(0, space), Trim(field.substr(space + 1))};
}

// The lowest value is 1 for a record's own number, since record 0 is the header, and 0 for a
// spouse, where 0 means nobody.
int32_t RecordNumber(std::string_view text, int32_t lowest, const char* what) {
  std::optional<int> number = Number(Trim(text));
  if (!number || *number < lowest || *number > kHighestRecordNumber) {
    Fail(std::string(what) + " must be a number from " + std::to_string(lowest) + " to 32767");
  }
  return *number;
}

// Low byte first: 0x1234 is stored as 34 12. It overwrites in place and never grows the string, so
// the file image must already have its full size.
void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutBytes(std::string& bytes, size_t offset, const PafDate& date) {
  for (size_t i = 0; i < date.size(); ++i) bytes[offset + i] = static_cast<char>(date[i]);
}

// Record 1 of INDIV2.DAT and MARR2.DAT: the count as decimal text in bytes 2-11.
std::string HeaderRecord(int length, int32_t count) {
  std::string record(static_cast<size_t>(length), '\0');
  std::string digits = std::to_string(count);
  record[0] = ' ';
  // Right-aligned in ten places, which suffice for any non-negative int32_t: 42 becomes eight
  // spaces and "42". The replaced and the new text are equally long, so the record keeps its
  // length.
  record.replace(1, 10, std::string(10 - digits.size(), ' ') + digits);
  return record;
}

// The order of the name tree, and also what makes two names the same in the set of distinct names.
// Letters compare without case first, as unsigned bytes, so code page bytes from 0x80 up sort
// after ASCII instead of before it.
bool NameLess(const std::string& a, const std::string& b) {
  auto upperLess = [](char x, char y) {
    return static_cast<unsigned char>(AsciiUpper(x)) < static_cast<unsigned char>(AsciiUpper(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), upperLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), upperLess)) return false;
  // Without this, "de" and "De" would count as equal and the set would drop one of them. Here
  // "ANNA" comes before "Anna".
  return a < b;  // the same but for case: byte order decides
}

// The children are indexes into the vector of nodes, -1 for none. They are not the pointers
// written to the file, which BuildPafFiles assigns later.
struct TreeNode {
  size_t index;  // into the sorted names
  int left = -1;
  int right = -1;
};

// Builds a balanced tree over sorted[low, high).
int BuildTree(const std::vector<std::string>& sorted, size_t low, size_t high,
              std::vector<TreeNode>& nodes) {
  if (low >= high) return -1;
  size_t middle = low + (high - low) / 2;
  int self = static_cast<int>(nodes.size());
  nodes.push_back({middle});
  int left = BuildTree(sorted, low, middle, nodes);
  int right = BuildTree(sorted, middle + 1, high, nodes);
  nodes[static_cast<size_t>(self)].left = left;
  nodes[static_cast<size_t>(self)].right = right;
  return self;
}

// A small, portable random source: the same numbers for the same seed everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // Moves the state on by a fixed step and returns a scrambled copy. Unsigned overflow wraps by
  // definition, so the sequence depends on the seed alone.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Between(int low, int high) {  // inclusive
    // Between(1, 6) takes the remainder by 6, 0 to 5, and adds 1. high must not be below low: one
    // less would make the divisor zero.
    return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
  }
  // Uses one draw whatever the result; 0 is never true and 100 always is.
  bool Percent(int percent) { return Between(1, 100) <= percent; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Next() % N];
  }

 private:
  uint64_t state_;
};

// UTF-8 text that goes through NameBytes, so an added name must exist in code page 437 and fit in
// 17 bytes or the generator throws. Changing the length or order of these lists changes the
// database a seed gives.
constexpr const char* kMaleNames[] = {
    "Johann",     "Georg",       "Friedrich", "Wilhelm",  "Heinrich", "Karl",   "August",
    "Ludwig",     "Jakob",       "Peter",     "Thomas",   "William",  "John",   "James",
    "Robert",     "Charles",     "Edward",    "Henry",    "Samuel",   "Daniel", "Joseph",
    "Michael",    "David",       "Andrew",    "Matthias", "Nils",     "Lars",   "Erik",
    "Olof",       "Pierre",      "Jean",      "Louis",    "François", "Jörg",   "Bartholomäus",
    "Maximilian", "Christopher", "Sebastian", "Leopold",  "Oskar",    "Emil",   "Paul"};
constexpr const char* kFemaleNames[] = {
    "Maria",      "Anna",       "Elisabeth", "Catharina", "Margaretha", "Christina", "Barbara",
    "Sophie",     "Mary",       "Elizabeth", "Sarah",     "Margaret",   "Jane",      "Ann",
    "Hannah",     "Martha",     "Emma",      "Alice",     "Ruth",       "Helen",     "Ingrid",
    "Kerstin",    "Brita",      "Marie",     "Louise",    "Hélène",     "Jeanne",    "Dorothea",
    "Wilhelmina", "Friederike", "Ottilie",   "Rosalie",   "Agnes",      "Clara",     "Johanna",
    "Magdalena",  "Charlotte",  "Henriette", "Zoë"};
// Three of these, such as "Hohenzollernbruck", fill all 17 bytes and so bring BuildTree's
// full-length case into generated databases.
constexpr const char* kSurnames[] = {"Weber",
                                     "Müller",
                                     "Schmidt",
                                     "Schneider",
                                     "Fischer",
                                     "Meyer",
                                     "Wagner",
                                     "Becker",
                                     "Hoffmann",
                                     "Schäfer",
                                     "Koch",
                                     "Richter",
                                     "Klein",
                                     "Wolf",
                                     "Neumann",
                                     "Schwarz",
                                     "Smith",
                                     "Jones",
                                     "Taylor",
                                     "Brown",
                                     "Williams",
                                     "Wilson",
                                     "Johnson",
                                     "Davies",
                                     "Robinson",
                                     "Wright",
                                     "Thompson",
                                     "Evans",
                                     "Walker",
                                     "White",
                                     "Andersson",
                                     "Johansson",
                                     "Karlsson",
                                     "Nilsson",
                                     "Eriksson",
                                     "Larsson",
                                     "Dubois",
                                     "Lefèvre",
                                     "Moreau",
                                     "Laurent",
                                     "Girard",
                                     "van der Merwe",
                                     "O'Brien",
                                     "MacDonald",
                                     "de la Fontaine",
                                     "Fitzgerald-Howard",
                                     "Hohenzollernbruck",
                                     "Oberhausenmeister",
                                     "Wittelsbacherhof",
                                     "Castellanos-Ruiz"};

// A made-up date of about the given year, of every kind the readers know, mostly plain.
PafDate RandomDate(Random& random, int year) {
  // These three draws are made for every kind of date, used or not. The limits below are
  // cumulative: rolls 71 to 76 give six percent without a day.
  int roll = random.Between(1, 100);
  int day = random.Between(1, 28);
  int month = random.Between(1, 12);
  if (roll <= 70) return Pack(year, month, day, kNoModifier, 0);
  if (roll <= 76) return Pack(year, month, 0, kNoModifier, 0);  // no day
  if (roll <= 80) return Pack(year, 0, 0, kNoModifier, 0);      // year alone
  if (roll <= 83) return Pack(0, month, day, kNoModifier, 0);   // no year
  if (roll <= 91) return Pack(year, month, day, random.Pick(kModifiers).value, 0);
  if (roll <= 94) return Pack(year, random.Between(1, 3), day, kNoModifier, 1);  // 1699/1700
  if (roll <= 97) return Pack(year, 0, 0, random.Pick(kModifiers).value, 0);
  // Stays within the numbers that have a word in kStatusWords, with modifier 0 as ParseSampleDate
  // packs a status.
  return Pack(0, random.Between(13, 24), 0, 0, 0);  // a status
}

}  // namespace

// Tries the forms in turn: nothing, a status word, raw bytes, a status number, and last a date
// with an optional modifier in front and an optional second year behind. Errors quote the trimmed
// text.
PafDate ParseSampleDate(std::string_view text) {
  text = Trim(text);
  std::string context = " in date \"" + std::string(text) + "\"";
  // The empty date is four zero bytes. That differs from a date whose parts are all underscores,
  // which still has the plain modifier 2 in its third byte.
  if (text.empty() || text == "none") return {};
  // Compared as whole text before any splitting, because "SEE NOTES" is two words and "DNS/CAN"
  // holds the slash that otherwise introduces a second year.
  for (size_t i = 0; i < std::size(kStatusWords); ++i) {
    if (SameIgnoringAsciiCase(text, kStatusWords[i])) {
      return Pack(0, static_cast<int>(i) + 13, 0, 0, 0);
    }
  }
  std::vector<std::string_view> words = Words(text);
  // "bytes 73 A1 B2 00" is stored as it stands, without the range checks below, so a description
  // can hold combinations that no ordinary date gives.
  if (words.front() == "bytes") {
    if (words.size() != 5) Fail("four bytes expected" + context);
    PafDate date{};
    for (size_t i = 0; i < 4; ++i) {
      size_t used = 0;
      unsigned long value = 0;
      // stoul throws when the word does not start with a number. used then stays 0 and the length
      // check after it reports the word, so the handler has nothing to do.
      try {
        value = std::stoul(std::string(words[i + 1]), &used, 16);
      } catch (const std::exception&) {
      }
      // Comparing used with the length catches a word that is only partly hexadecimal: "7g" stops
      // after one character.
      if (used != words[i + 1].size() || words[i + 1].size() != 2) Fail("bad byte" + context);
      date[i] = static_cast<uint8_t>(value);
    }
    return date;
  }
  if (words.front() == "status") {
    std::optional<int> number = words.size() == 2 ? Number(words[1]) : std::nullopt;
    // 31 is the most that five bits hold. Numbers 25 to 31 have no word, so this form is the way
    // to write them by name of their number.
    if (!number || *number < 13 || *number > 31) Fail("status number 13-31 expected" + context);
    return Pack(0, *number, 0, 0, 0);
  }

  int modifier = kNoModifier;
  for (const Modifier& candidate : kModifiers) {
    if (SameIgnoringAsciiCase(words.front(), candidate.word)) {
      modifier = candidate.value;
      // Only text is shortened here; words still holds the modifier and is split again once the
      // second year is gone too.
      text = Trim(text.substr(words.front().size()));
    }
  }
  std::optional<int> secondYear;
  // The second year is written in full: "12 Feb 1699/1700" gives 1700 - 1699 = 1, while "1699/00"
  // fails the range check further down.
  if (size_t slash = text.rfind('/'); slash != std::string_view::npos) {
    secondYear = Number(Trim(text.substr(slash + 1)));
    if (!secondYear) Fail("second year expected after \"/\"" + context);
    text = text.substr(0, slash);
  }
  words = Words(text);
  int day = 0, month = 0, year = 0;
  // Returns 0 for an unknown day. The range is the same for every month.
  auto dayOf = [&](std::string_view word) {
    if (IsMissing(word)) return 0;
    std::optional<int> value = Number(word);
    if (!value || *value < 1 || *value > 31) Fail("day 1-31 expected" + context);
    return *value;
  };
  auto monthOf = [&](std::string_view word) {
    if (IsMissing(word)) return 0;
    std::optional<int> value = MonthNumber(word);
    if (!value) Fail("month Jan-Dec expected" + context);
    return *value;
  };
  auto yearOf = [&](std::string_view word) {
    if (IsMissing(word)) return 0;
    std::optional<int> value = Number(word);
    // 4095 is the most the 12 bits of year hold.
    if (!value || *value < 1 || *value > 4095) Fail("year 1-4095 expected" + context);
    return *value;
  };
  // The number of words decides which parts are present. None at all is reached by a modifier
  // standing alone, such as "ABT".
  switch (words.size()) {
    case 0:
      break;
    case 1:
      // One word is a month if it names one, otherwise a year; underscores alone count as an
      // unknown year.
      if (MonthNumber(words[0])) {
        month = monthOf(words[0]);
      } else {
        year = yearOf(words[0]);
      }
      break;
    case 2:
      // "12 Mar" is day and month, "Mar 1850" month and year. The second word decides, so a day
      // with an unknown month needs the three-word form, "12 ___ ____".
      if (MonthNumber(words[1])) {
        day = dayOf(words[0]);
        month = monthOf(words[1]);
      } else {
        month = monthOf(words[0]);
        year = yearOf(words[1]);
      }
      break;
    case 3:
      day = dayOf(words[0]);
      month = monthOf(words[1]);
      year = yearOf(words[2]);
      break;
    default:
      Fail("day, month and year expected" + context);
  }
  int offset = 0;
  if (secondYear) {
    // Only the difference is stored, in one byte, so it must be checked before Pack narrows it.
    offset = *secondYear - year;
    if (offset < 1 || offset > 255)
      Fail("second year must be 1-255 years after the first" + context);
  }
  return Pack(year, month, day, modifier, offset);
}

// Reads one record per line and stops at the first error. Records keep the order of the text, not
// of their numbers. Spouses are checked after the last line, so a marriage may come before the
// people it names.
SampleDatabase ParseDescription(std::string_view text) {
  SampleDatabase database;
  std::set<int32_t> rins, mrins;
  std::vector<std::pair<int, int16_t>> spouseUses;  // line, RIN
  int lineNumber = 0;
  size_t start = 0;
  // The comparison includes the end so that a last line without a newline is read. After it, start
  // is one past the size and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and comments are skipped, so messages give the line as an editor
    // shows it.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    try {
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) Fail("\"individual N:\" or \"marriage N:\" expected");
      auto [keyword, numberText] = KeywordAndValue(line.substr(0, colon));
      // The fields are separated before the name is parsed, so a name cannot contain ";" even in
      // quotes.
      std::vector<std::string_view> fields = Split(line.substr(colon + 1), ';');
      if (keyword == "individual") {
        SampleIndividual individual;
        individual.rin = RecordNumber(numberText, 1, "a RIN");
        // Two records with one number would be written to the same place in the file.
        if (!rins.insert(individual.rin).second) Fail("RIN given twice");
        ParseName(fields[0], individual);
        // The fields may come in any order; one given twice replaces the earlier value.
        for (size_t i = 1; i < fields.size(); ++i) {
          auto [name, value] = KeywordAndValue(fields[i]);
          if (name == "born") {
            individual.birthDate = ParseSampleDate(value);
            individual.birthText = value;
          } else if (name == "died") {
            individual.deathDate = ParseSampleDate(value);
            individual.deathText = value;
          } else if (name == "mark") {
            individual.mark = ParseMark(value);
          } else {
            Fail("unknown field \"" + std::string(name) + "\" (born, died, mark)");
          }
        }
        database.individuals.push_back(std::move(individual));
      } else if (keyword == "marriage") {
        SampleMarriage marriage;
        marriage.mrin = RecordNumber(numberText, 1, "an MRIN");
        if (!mrins.insert(marriage.mrin).second) Fail("MRIN given twice");
        std::vector<std::string_view> spouses = Split(fields[0], '+');
        if (spouses.size() != 2) Fail("two spouses expected: RIN + RIN");
        // The cast cannot lose anything, since RecordNumber has refused values above 32767.
        marriage.firstSpouseRin =
            static_cast<int16_t>(RecordNumber(spouses[0], 0, "a spouse's RIN"));
        marriage.secondSpouseRin =
            static_cast<int16_t>(RecordNumber(spouses[1], 0, "a spouse's RIN"));
        // Kept with the line number because the check happens when the loop, and its line, are
        // gone.
        spouseUses.emplace_back(lineNumber, marriage.firstSpouseRin);
        spouseUses.emplace_back(lineNumber, marriage.secondSpouseRin);
        for (size_t i = 1; i < fields.size(); ++i) {
          auto [name, value] = KeywordAndValue(fields[i]);
          if (name == "married") {
            marriage.marriageDate = ParseSampleDate(value);
            marriage.marriageText = value;
          } else if (name == "mark") {
            marriage.mark = ParseMark(value);
          } else {
            Fail("unknown field \"" + std::string(name) + "\" (married, mark)");
          }
        }
        database.marriages.push_back(std::move(marriage));
      } else {
        Fail("\"individual N:\" or \"marriage N:\" expected");
      }
    } catch (const DescriptionError& error) {
      // Adds the line to errors from any of the parsers called above. The spouse check below is
      // outside the try block and names its line itself.
      Fail("line " + std::to_string(lineNumber) + ": " + error.what());
    }
  }
  for (const auto& [line, rin] : spouseUses) {
    // 0 is an absent spouse and needs no record.
    if (rin != 0 && !rins.contains(rin)) {
      Fail("line " + std::to_string(line) + ": spouse RIN " + std::to_string(rin) +
           " is not described");
    }
  }
  return database;
}

// Builds the three images in memory. Names come first, because an individual's record holds
// pointers that exist only once the tree has been numbered.
PafFiles BuildPafFiles(const SampleDatabase& database) {
  // NAME2.DAT: every distinct name part once, in a tree.
  std::set<std::string, decltype(&NameLess)> distinct(&NameLess);
  // Surnames and given names share one set: "Paul" used as both takes a single record. Empty parts
  // are left out and become pointer 0.
  for (const SampleIndividual& individual : database.individuals) {
    if (!individual.surname.empty()) distinct.insert(individual.surname);
    for (const std::string& given : individual.givenNames) {
      if (!given.empty()) distinct.insert(given);
    }
  }
  // The set's order is NameLess, the sorted order BuildTree relies on.
  std::vector<std::string> sorted(distinct.begin(), distinct.end());
  std::vector<TreeNode> nodes;
  nodes.reserve(sorted.size());
  int root = BuildTree(sorted, 0, sorted.size(), nodes);

  // Pointers in breadth-first order from the root at 1.
  std::vector<uint16_t> pointerOfNode(nodes.size(), 0);
  // Nothing is removed from the queue; head walks along it, and a node's position plus 1 is its
  // pointer. With three short names the middle one gets 1, the left 2 and the right 3.
  std::vector<int> queue;
  if (root >= 0) queue.push_back(root);
  for (size_t head = 0; head < queue.size(); ++head) {
    const TreeNode& node = nodes[static_cast<size_t>(queue[head])];
    pointerOfNode[static_cast<size_t>(queue[head])] = static_cast<uint16_t>(head + 1);
    if (node.left >= 0) queue.push_back(node.left);
    if (node.right >= 0) queue.push_back(node.right);
  }
  // Pointers have 16 bits and 0 is taken. Beyond the limit the casts above have already wrapped,
  // but this throws before any pointer is written.
  if (sorted.size() > 65535) Fail("more than 65,535 distinct names");
  std::map<std::string, uint16_t> pointerOfName;
  PafFiles files;
  files.names.assign((sorted.size() + 1) * kNameLength, '\0');  // pointer 0: no name
  for (size_t n = 0; n < nodes.size(); ++n) {
    const TreeNode& node = nodes[n];
    uint16_t pointer = pointerOfNode[n];
    const std::string& name = sorted[node.index];
    pointerOfName[name] = pointer;
    size_t offset = static_cast<size_t>(pointer) * kNameLength;
    PutWord(files.names, offset,
            node.left >= 0 ? pointerOfNode[static_cast<size_t>(node.left)] : 0);
    // Replaces as many bytes as the name has, so the image keeps its size and a shorter name stays
    // padded with zeros up to the right pointer at offset 19.
    files.names.replace(offset + 2, name.size(), name);
    PutWord(files.names, offset + 19,
            node.right >= 0 ? pointerOfNode[static_cast<size_t>(node.right)] : 0);
  }
  auto pointerOf = [&](const std::string& name) -> uint16_t {
    // at() finds every non-empty name, since all of them went into the set above.
    return name.empty() ? 0 : pointerOfName.at(name);
  };

  int32_t individualCount = 0;
  for (const SampleIndividual& individual : database.individuals) {
    // The count is the highest RIN, not the number of people: RINs 1 and 5 give 5, and records 2
    // to 4 stay zero.
    individualCount = std::max(individualCount, individual.rin);
  }
  files.individuals = HeaderRecord(kIndividualLength, individualCount);
  // Extends the header record with zeros to hold every slot. With a highest RIN of 5 that is 6 *
  // 92 = 552 bytes, and record 5 runs from 460 to the end.
  files.individuals.resize(static_cast<size_t>(individualCount + 1) * kIndividualLength, '\0');
  for (const SampleIndividual& individual : database.individuals) {
    size_t offset = static_cast<size_t>(individual.rin) * kIndividualLength;
    PutWord(files.individuals, offset, pointerOf(individual.surname));
    for (size_t i = 0; i < 3; ++i) {
      // The given names' pointers follow the surname's, at offsets 2, 4 and 6.
      PutWord(files.individuals, offset + 2 + 2 * i, pointerOf(individual.givenNames[i]));
    }
    // Bytes of the record that are not set here or by the dates keep their zero fill.
    files.individuals[offset + 10] = individual.mark;
    PutBytes(files.individuals, offset + 11, individual.birthDate);
    PutBytes(files.individuals, offset + 35, individual.deathDate);
  }

  int32_t marriageCount = 0;
  for (const SampleMarriage& marriage : database.marriages) {
    marriageCount = std::max(marriageCount, marriage.mrin);
  }
  // Laid out as for individuals: the highest MRIN is the count, and gaps are zero records.
  files.marriages = HeaderRecord(kMarriageLength, marriageCount);
  files.marriages.resize(static_cast<size_t>(marriageCount + 1) * kMarriageLength, '\0');
  for (const SampleMarriage& marriage : database.marriages) {
    size_t offset = static_cast<size_t>(marriage.mrin) * kMarriageLength;
    PutWord(files.marriages, offset, static_cast<uint16_t>(marriage.firstSpouseRin));
    PutWord(files.marriages, offset + 2, static_cast<uint16_t>(marriage.secondSpouseRin));
    PutBytes(files.marriages, offset + 6, marriage.marriageDate);
    // The last byte of the 28-byte record.
    files.marriages[offset + 27] = marriage.mark;
  }
  return files;
}

// All images are built before the disk is touched, so data that cannot be encoded leaves existing
// files alone. A write that fails midway leaves the files written before it in place.
void WritePafDatabase(const SampleDatabase& database, const std::filesystem::path& directory) {
  PafFiles files = BuildPafFiles(database);
  std::filesystem::create_directories(directory);
  const std::pair<const char*, const std::string*> outputs[] = {{"INDIV2.DAT", &files.individuals},
                                                                {"MARR2.DAT", &files.marriages},
                                                                {"NAME2.DAT", &files.names}};
  for (const auto& [name, bytes] : outputs) {
    // Binary mode keeps a byte 0x0A from being translated on systems that do so; an existing file
    // is replaced.
    std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Flushing brings out a write error while it can still be reported, as the destructor would
    // swallow it. A file that could not be opened also ends up here.
    if (!out.flush()) throw std::runtime_error("cannot write " + (directory / name).string());
  }
}

// "Anna" with the code of the nth distinct name: "Anna Qbcda", at most 17 bytes.
std::string DistinctName(std::string name, int32_t n) {
  std::string code = " Q";
  // Writes n in base 26, lowest digit first: 27 gives "bbaa". Four letters give 456,976 codes
  // before they repeat.
  for (int i = 0; i < 4; ++i, n /= 26) code.push_back(static_cast<char>('a' + n % 26));
  // Leaves 11 bytes for the name, so "Fitzgerald-Howard" is cut to "Fitzgerald-". The name is
  // already in the one-byte code page, so no character is split.
  name.resize(std::min<size_t>(name.size(), kNameTextLength - code.size()));
  return name + code;
}

// The same arguments give the same database. The result depends on the order of the draws, so
// adding, dropping or moving one changes everything generated after it.
SampleDatabase MakeBenchmarkDatabase(int32_t individualCount, int32_t marriageCount, uint64_t seed,
                                     bool distinctNames) {
  Random random(seed);
  SampleDatabase database;
  // Runs on across all people and parts, so two people who draw the same name still get different
  // ones.
  int32_t namesMade = 0;
  std::vector<int> birthYears;
  for (int32_t rin = 1; rin <= individualCount; ++rin) {
    SampleIndividual individual;
    individual.rin = rin;
    bool female = random.Percent(50);
    // 5 of the 101 equally likely values leave a person without given names.
    int givenCount = random.Between(0, 100) < 5 ? 0 : random.Between(1, 3);
    for (int i = 0; i < givenCount; ++i) {
      individual.givenNames[static_cast<size_t>(i)] =
          NameBytes(female ? random.Pick(kFemaleNames) : random.Pick(kMaleNames));
    }
    if (!random.Percent(2)) individual.surname = NameBytes(random.Pick(kSurnames));
    if (distinctNames) {
      for (std::string* part : {&individual.surname, &individual.givenNames[0],
                                &individual.givenNames[1], &individual.givenNames[2]}) {
        // Missing parts stay missing and use up no number.
        if (!part->empty()) *part = DistinctName(*part, namesMade++);
      }
    }
    int year = random.Between(1650, 2025);
    // Kept even when the record gets no birth date, since marriages below take their year from it;
    // the index is the RIN minus 1.
    birthYears.push_back(year);
    if (!random.Percent(4)) individual.birthDate = RandomDate(random, year);
    int age = random.Between(0, 100);
    // No death falls after 2025. Of those who could have one, 60 percent born after 1930 go
    // without, against 5 percent of the earlier ones. The second draw is skipped when the first
    // test fails.
    if (year + age < 2026 && !random.Percent(year > 1930 ? 60 : 5)) {
      individual.deathDate = RandomDate(random, year + age);
    }
    if (random.Percent(1))
      individual.mark = 'D';
    else if (random.Percent(1))
      individual.mark = 'd';
    database.individuals.push_back(std::move(individual));
  }
  constexpr char kMarriageMarks[] = {'D', 'd', 'N', 'n', 'X'};
  for (int32_t mrin = 1; mrin <= marriageCount; ++mrin) {
    SampleMarriage marriage;
    marriage.mrin = mrin;
    auto spouse = [&]() -> int16_t {
      if (individualCount < 1 || random.Percent(3)) return 0;
      // Limited to the highest record number so that the cast to int16_t holds even for a larger
      // count.
      return static_cast<int16_t>(
          random.Between(1, std::min(individualCount, kHighestRecordNumber)));
    };
    marriage.firstSpouseRin = spouse();
    marriage.secondSpouseRin = spouse();
    // Follows the first spouse's birth by 18 to 40 years; the second spouse's is not looked at. A
    // birth in 1999 plus 30 would be 2029, which is lowered to 2025 when the date is made.
    int year =
        marriage.firstSpouseRin > 0
            ? birthYears[static_cast<size_t>(marriage.firstSpouseRin - 1)] + random.Between(18, 40)
            : random.Between(1670, 2025);
    if (!random.Percent(5)) marriage.marriageDate = RandomDate(random, std::min(year, 2025));
    if (random.Percent(8)) marriage.mark = random.Pick(kMarriageMarks);
    database.marriages.push_back(std::move(marriage));
  }
  return database;
}

}  // namespace qm
