// The cards, gathered person by person from the lists and written in record order.
#include "commands/vcard_writer.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "commands/decimal_digits.h"
#include "commands/ics_text.h"
#include "family/entry_texts.h"
#include "family/utf8_names.h"

namespace qm {

namespace {

// What a card says of one person.
struct Card {
  FamilyMember member;
  std::string birthday;     // "" for none
  std::string anniversary;  // "" for none
  int anniversaryYear = -1;
};

// A date value: YYYYMMDD, or --MMDD where the year is not known plainly.
std::string DateValue(const FamilyEntry& entry) {
  const int year = CountingYear(ListedDate(entry));
  char text[16];
  if (year > 0 && year <= 9999) {
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, entry.month, entry.day);
  } else {
    std::snprintf(text, sizeof text, "--%02d%02d", entry.month, entry.day);
  }
  return text;
}

uint64_t Fnv1a(std::string_view text, uint64_t hash) {
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// urn:uuid:xxxxxxxx-xxxx-8xxx-yxxx-xxxxxxxxxxxx from the person's record and name.
std::string Uid(const FamilyMember& member) {
  std::string key = "person";
  key.push_back('\0');
  key += Decimal(member.rin).digits();
  key.push_back('\0');
  key += member.name;
  const uint64_t high = Fnv1a(key, 14695981039346656037ull);
  uint64_t low = Fnv1a(key, high ^ 0x9E3779B97F4A7C15ull);
  uint64_t first = high;
  first = (first & ~0xF000ull) | 0x8000ull;              // version 8
  low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);  // the RFC's variant
  char text[64];
  std::snprintf(text, sizeof text, "urn:uuid:%08x-%04x-%04x-%04x-%012llx",
                static_cast<unsigned>(first >> 32), static_cast<unsigned>(first >> 16 & 0xFFFF),
                static_cast<unsigned>(first & 0xFFFF), static_cast<unsigned>(low >> 48),
                static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
  return text;
}

void WriteCard(const Card& card, std::string& text) {
  const FamilyMember& member = card.member;
  AppendContentLine(text, "BEGIN", "VCARD");
  AppendContentLine(text, "VERSION", "4.0");
  AppendContentLine(text, "PRODID", "-//Quillmark//Quillmark " QUILLMARK_VERSION "//EN");
  AppendContentLine(text, "UID", Uid(member));
  AppendContentLine(text, "FN", EscapedText(ValidUtf8(PersonLabel(member))));
  AppendContentLine(text, "N",
                    EscapedText(ValidUtf8(member.surname)) + ";" +
                        EscapedText(ValidUtf8(member.givenNames)) + ";;;");
  if (!card.birthday.empty()) AppendContentLine(text, "BDAY", card.birthday);
  if (!card.anniversary.empty()) AppendContentLine(text, "ANNIVERSARY", card.anniversary);
  AppendContentLine(text, "END", "VCARD");
}

// The records of a birthday list's people; only those whose birth gives a year with
// withYearOnly.
std::set<int32_t> PeopleOf(const FamilyList& list, bool withYearOnly) {
  std::set<int32_t> people;
  for (size_t index = 0; index < list.size(); ++index) {
    const FamilyEntry entry = list.Entry(index);
    if (!withYearOnly || entry.year != 0) people.insert(entry.people[0].rin);
  }
  return people;
}

}  // namespace

void WriteContacts(const std::vector<const FamilyList*>& lists, const FamilyList& livingBirthdays,
                   const FamilyList& allBirthdays, std::ostream& out) {
  const std::set<int32_t> living = PeopleOf(livingBirthdays, false);
  const std::set<int32_t> bornInAYear = PeopleOf(allBirthdays, true);
  auto isLiving = [&](const FamilyMember& member) {
    return !member.deathRecorded &&
           (living.count(member.rin) != 0 || bornInAYear.count(member.rin) == 0);
  };
  std::map<int32_t, Card> cards;
  auto cardOf = [&](const FamilyMember& member) -> Card& {
    Card& card = cards[member.rin];
    if (card.member.rin == 0) card.member = member;
    return card;
  };
  for (const FamilyList* list : lists) {
    for (size_t index = 0; index < list->size(); ++index) {
      const FamilyEntry entry = list->Entry(index);
      if (list->occasion() == Occasion::kBirthday) {
        if (isLiving(entry.people[0])) cardOf(entry.people[0]).birthday = DateValue(entry);
        continue;
      }
      // A marriage that has ended (a spouse known dead, a divorce or annulment) has no
      // anniversary to keep.
      if (list->occasion() != Occasion::kWedding || HasEnded(list->occasion(), entry)) continue;
      // A person married more than once has the latest marriage's day: the current one.
      for (const FamilyMember& spouse : entry.people) {
        if (spouse.rin == 0 || !isLiving(spouse)) continue;
        Card& card = cardOf(spouse);
        if (entry.year >= card.anniversaryYear) {
          card.anniversary = DateValue(entry);
          card.anniversaryYear = entry.year;
        }
      }
    }
  }
  std::string text;
  for (const auto& [rin, card] : cards) {
    WriteCard(card, text);
    if (text.size() >= (size_t{1} << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
}

}  // namespace qm
