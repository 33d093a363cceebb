// The calendar, written as text: each event made into a buffer of content lines (ics_text.h)
// and sent on when the buffer has grown, so that the whole calendar is never held.
#include "commands/icalendar_writer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "commands/decimal_digits.h"
#include "commands/ics_text.h"
#include "family/entry_texts.h"
#include "family/merged_lists.h"
#include "family/utf8_names.h"
#include "host/common/words.h"

namespace qm {

namespace {

// 65536 bytes. The size is tested after a whole event, so the buffer can grow past this by part of
// one event.
constexpr size_t kFlushBytes = size_t{1} << 16;

struct OccasionNames {
  std::string_view kind;      // in the UID
  std::string_view category;  // CATEGORIES
};

OccasionNames NamesOf(Occasion occasion) {
  switch (occasion) {
    case Occasion::kBirthday:
      return {"birthday", Tr("Birthday")};
    case Occasion::kWedding:
      return {"wedding", Tr("Wedding anniversary")};
    case Occasion::kDeath:
      return {"death", Tr("Death anniversary")};
  }
  return {"entry", ""};
}

// YYYYMMDD, for the years 1 to 9999.
std::string DateValue(CalendarDate date) {
  const int year = static_cast<int>(date.year());
  const auto month = static_cast<unsigned>(date.month());
  const auto day = static_cast<unsigned>(date.day());
  // Each digit is taken by division and remainder, so short numbers keep their zeros: month 3
  // becomes 03. The array has no ending zero, which is why its size is passed to the string.
  const char digits[8] = {
      static_cast<char>('0' + year / 1000 % 10), static_cast<char>('0' + year / 100 % 10),
      static_cast<char>('0' + year / 10 % 10),   static_cast<char>('0' + year % 10),
      static_cast<char>('0' + month / 10),       static_cast<char>('0' + month % 10),
      static_cast<char>('0' + day / 10),         static_cast<char>('0' + day % 10)};
  return std::string(digits, sizeof digits);
}

std::string StampValue(std::time_t stamp) {
  std::tm utc{};
  ::gmtime_r(&stamp, &utc);
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// FNV-1a, 64 bits, over the parts of an entry, each ended by a zero byte.
class ContentHash {
 public:
  void Add(std::string_view part) {
    for (unsigned char c : part) Mix(c);
    Mix(0);
  }
  // The hash as 16 hex digits, appended to text.
  void AppendHex(std::string& text) const {
    char digits[16];
    for (int i = 0; i < 16; ++i) digits[i] = "0123456789abcdef"[(hash_ >> (60 - 4 * i)) & 0xF];
    text.append(digits, sizeof digits);
  }

 private:
  // FNV-1a mixes the byte in before it multiplies. The product wraps modulo 2^64, as unsigned
  // arithmetic does, and the hash relies on that.
  void Mix(unsigned char c) {
    hash_ ^= c;
    hash_ *= 1099511628211ull;
  }
  uint64_t hash_ = 14695981039346656037ull;
};

class CalendarWriter {
 public:
  CalendarWriter(const std::vector<const FamilyList*>& lists, const CalendarSettings& settings,
                 std::ostream& out)
      : lists_(lists), settings_(settings), out_(out), stamp_(StampValue(settings.stamp)) {
    for (const Reminder& reminder : settings.reminders) {
      alarms_.push_back(
          {ReminderTrigger(reminder, settings.remindAtMinutes), ReminderDistance(reminder)});
    }
  }

  void Write() {
    Line("BEGIN", "VCALENDAR");
    Line("PRODID", "-//Quillmark//Quillmark " QUILLMARK_VERSION "//EN");
    Line("VERSION", "2.0");
    Line("CALSCALE", "GREGORIAN");
    Line("X-WR-CALNAME", EscapedText(ValidUtf8(settings_.calendarName)));
    bool anyEvent = false;
    if (settings_.years > 0) {
      anyEvent = WriteOccurrences();
    } else {
      // The events are made on several threads where the lists allow it: WriteRecurring reads
      // only what the writer holds and the list.
      Flush();
      WriteEntriesInDateOrder(
          lists_,
          [&](size_t list, size_t index, std::string& text) {
            WriteRecurring(text, lists_[list]->occasion(), lists_[list]->Entry(index));
          },
          out_, settings_.batches);
      anyEvent = std::any_of(lists_.begin(), lists_.end(),
                             [](const FamilyList* list) { return list->size() > 0; });
    }
    if (!anyEvent) WriteUtcZone();
    Line("END", "VCALENDAR");
    Flush();
  }

 private:
  void Line(std::string_view name, std::string_view value) {
    AppendContentLine(buffer_, name, value);
  }
  static void Line(std::string& text, std::string_view name, std::string_view value) {
    AppendContentLine(text, name, value);
  }
  void Flush() {
    out_ << buffer_;
    buffer_.clear();
  }

  static std::string Uid(std::string_view kind, const FamilyEntry& entry, int year) {
    std::string uid;
    uid.reserve(64);
    if (!entry.uid.empty()) {
      // The record's own UID: the same event whatever its xref or content becomes.
      uid.append(kind).append(1, '-').append(entry.uid);
      if (year != 0) uid.append(1, '-').append(Decimal(year).digits());
      uid.append("@quillmark");
      return uid;
    }
    Decimal number(entry.record);
    const std::string_view record =
        entry.recordId.empty() ? number.digits() : std::string_view(entry.recordId);
    ContentHash hash;
    hash.Add(kind);
    hash.Add(record);
    hash.Add(entry.storedDate);
    for (const FamilyMember& member : entry.people) {
      hash.Add(member.recordId.empty() ? Decimal(member.rin).digits()
                                       : std::string_view(member.recordId));
      // A partner not recorded is "Unknown" in every language, so that a calendar exported
      // under another locale keeps its UIDs.
      hash.Add(member.rin == 0 ? std::string_view("Unknown") : std::string_view(member.name));
    }
    uid.append(kind).append(1, '-');
    // An xref may hold any character but "@": what a UID should not is made "_", the hash
    // keeping such xrefs apart.
    for (const char c : record.substr(0, 64)) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
      uid.push_back(plain ? c : '_');
    }
    if (year != 0) uid.append(1, '-').append(Decimal(year).digits());
    uid.append(1, '-');
    hash.AppendHex(uid);
    uid.append("@quillmark");
    return uid;
  }

  // One all-day event on `day`, appended to text; rule is its RRULE, or "" for none.
  void Event(std::string& text, Occasion occasion, const FamilyEntry& entry, CalendarDate day,
             int uidYear, const std::string& summary, std::string_view rule) const {
    const OccasionNames names = NamesOf(occasion);
    Line(text, "BEGIN", "VEVENT");
    Line(text, "UID", Uid(names.kind, entry, uidYear));
    Line(text, "DTSTAMP", stamp_);
    Line(text, "DTSTART;VALUE=DATE", DateValue(day));
    if (day != kLastCalendarDay) Line(text, "DTEND;VALUE=DATE", DateValue(AddDays(day, 1)));
    if (!rule.empty()) Line(text, "RRULE", rule);
    Line(text, "SUMMARY", EscapedText(summary));
    // Who it is to the home person goes here, not into the summary, which a phone shows whole.
    std::string description = DateInWords(occasion, entry);
    if (!entry.relation.empty()) {
      std::string relation = entry.relation;
      if (relation[0] >= 'a' && relation[0] <= 'z')
        relation[0] = static_cast<char>(relation[0] - 32);
      description = relation + "\n" + description;
    }
    Line(text, "DESCRIPTION", EscapedText(description));
    Line(text, "CATEGORIES", EscapedText(names.category));
    Line(text, "TRANSP", "TRANSPARENT");
    for (const Alarm& alarm : alarms_) {
      Line(text, "BEGIN", "VALARM");
      Line(text, "ACTION", "DISPLAY");
      Line(text, "TRIGGER", alarm.trigger);
      Line(text, "DESCRIPTION",
           EscapedText(Format(Tr("%s, %s"), summary.c_str(), alarm.distance.c_str())));
      Line(text, "END", "VALARM");
    }
    Line(text, "END", "VEVENT");
  }

  void WriteRecurring(std::string& text, Occasion occasion, const FamilyEntry& entry) const {
    const int startYear = entry.year != 0 ? entry.year : kNominalYear;
    const CalendarDate start = OccurrenceIn(startYear, entry.month, entry.day);
    std::string rule = "FREQ=YEARLY";
    if (RecursOnLastDay(entry.month, entry.day)) {
      rule += ";BYMONTH=" + std::to_string(entry.month) + ";BYMONTHDAY=-1";
    }
    Event(text, occasion, entry, start, 0, YearlySummary(occasion, entry), rule);
  }

  // True when there was an event.
  bool WriteOccurrences() {
    const CalendarDate from = settings_.from;
    const CalendarDate end = OccurrenceIn(YearOf(from) + settings_.years,
                                          static_cast<int>(static_cast<unsigned>(from.month())),
                                          static_cast<int>(static_cast<unsigned>(from.day())));
    CalendarDate last = AddDays(end, -1);
    if (std::chrono::sys_days{last} > std::chrono::sys_days{kLastCalendarDay})
      last = kLastCalendarDay;
    MergedOccurrenceWalk walk(lists_, from, last);
    bool any = false;
    size_t list = 0;
    for (Occurrence occurrence; walk.Next(list, occurrence);) {
      const Occasion occasion = lists_[list]->occasion();
      const FamilyEntry entry = lists_[list]->Entry(occurrence.index);
      std::string summary = OccurrenceSummary(occasion, entry, occurrence);
      // A day that this year lacks, as the list of what is coming up marks it.
      if (occurrence.moved) summary += " " + StoredDayHint(entry);
      Event(buffer_, occasion, entry, occurrence.day, YearOf(occurrence.day), summary, "");
      if (buffer_.size() >= kFlushBytes) Flush();
      any = true;
    }
    return any;
  }

  // A calendar needs one component: the UTC time zone, which every reader knows.
  void WriteUtcZone() {
    Line("BEGIN", "VTIMEZONE");
    Line("TZID", "UTC");
    Line("BEGIN", "STANDARD");
    Line("DTSTART", "19700101T000000");
    Line("TZOFFSETFROM", "+0000");
    Line("TZOFFSETTO", "+0000");
    Line("END", "STANDARD");
    Line("END", "VTIMEZONE");
  }

  // A reminder as each event's VALARM says it.
  struct Alarm {
    std::string trigger;   // "-P2DT15H"
    std::string distance;  // "in 3 days"
  };

  const std::vector<const FamilyList*>& lists_;
  const CalendarSettings& settings_;
  std::vector<Alarm> alarms_;
  std::ostream& out_;
  // Made once, so that all events of a calendar carry the same DTSTAMP.
  const std::string stamp_;
  std::string buffer_;
};

}  // namespace

void WriteCalendar(const std::vector<const FamilyList*>& lists, const CalendarSettings& settings,
                   std::ostream& out) {
  CalendarWriter(lists, settings, out).Write();
}

}  // namespace qm
