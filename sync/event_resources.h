// The calendar that `export --format ics` writes, cut into the calendar objects that a CalDAV
// collection holds (RFC 4791: one VEVENT, with the time zones it uses, per resource, named by
// its UID), read and written with libical. Each object carries our mark,
//   X-QUILLMARK-SYNC:NAME          NAME the database's calendar name
// by which sync, and a reader, tell the events it made from those of anyone else.
//
// An event's content is a hash of what a reader shows: every property but the stamps a client
// sets by itself (DTSTAMP, LAST-MODIFIED, CREATED, SEQUENCE), acknowledgements of an alarm
// (ACKNOWLEDGED) and X- properties (clients keep their bookkeeping there), in any order, with
// its alarms. So an export of an unchanged tree has the same content, and so has an event a
// server wrote back in its own way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr std::string_view kSyncMark = "X-QUILLMARK-SYNC";

struct EventResource {
  std::string uid;
  std::string summary;  // for what sync says it does
  std::string text;     // the calendar object, CR LF lines
  std::string content;  // 16 hex digits
};

struct SplitCalendar {
  std::string calendarName;  // X-WR-CALNAME
  std::vector<EventResource> events;
};

// The events of calendar, each marked with mark; throws CommandFailure when it cannot be read.
SplitCalendar SplitIntoEvents(const std::string& calendar);

// What a server holds at one of our names: readable or not, its UID, our mark or not, and its
// content.
struct StoredEvent {
  bool readable = false;
  bool marked = false;
  std::string uid;
  std::string content;
};
StoredEvent ReadStoredEvent(std::string_view text);

}  // namespace qm
