// libical parses the exported calendar once and gives each VEVENT to a calendar of its own.
#include "sync/event_resources.h"

#include <libical/ical.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "host/common/command_line.h"

namespace qm {

namespace {

struct ComponentDeleter {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

std::string Owned(char* text) {
  std::string copy = text != nullptr ? text : "";
  icalmemory_free_buffer(text);
  return copy;
}

bool IsStamp(icalproperty_kind kind) {
  return kind == ICAL_DTSTAMP_PROPERTY || kind == ICAL_LASTMODIFIED_PROPERTY ||
         kind == ICAL_CREATED_PROPERTY || kind == ICAL_SEQUENCE_PROPERTY ||
         kind == ICAL_ACKNOWLEDGED_PROPERTY || kind == ICAL_X_PROPERTY;
}

// The component's properties and subcomponents as lines, each part sorted, unfolded.
std::string CanonicalText(icalcomponent* component) {
  std::vector<std::string> parts;
  for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY);
       property != nullptr;
       property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
    if (IsStamp(icalproperty_isa(property))) continue;
    std::string line = Owned(icalproperty_as_ical_string_r(property));
    std::string unfolded;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\r' && i + 2 < line.size() && line[i + 1] == '\n' &&
          (line[i + 2] == ' ' || line[i + 2] == '\t')) {
        i += 2;
        continue;
      }
      unfolded += line[i];
    }
    parts.push_back(std::move(unfolded));
  }
  for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
       inner != nullptr; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    parts.push_back(std::string("BEGIN:") + icalcomponent_kind_to_string(icalcomponent_isa(inner)) +
                    "\n" + CanonicalText(inner) + "END\n");
  }
  std::sort(parts.begin(), parts.end());
  std::string text;
  for (const std::string& part : parts) text += part;
  return text;
}

// FNV-1a, 64 bits, as 16 hex digits.
std::string Hash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  std::string digits(16, '0');
  for (int i = 0; i < 16; ++i) digits[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
  return digits;
}

std::string TextProperty(icalcomponent* component, icalproperty_kind kind) {
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  if (property == nullptr) return "";
  const char* value = icalproperty_get_value_as_string(property);
  return value != nullptr ? value : "";
}

bool HasMark(icalcomponent* event) {
  for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY);
       property != nullptr; property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(property);
    if (name != nullptr && name == kSyncMark) return true;
  }
  return false;
}

icalcomponent* FirstEvent(icalcomponent* calendar) {
  if (icalcomponent_isa(calendar) == ICAL_VEVENT_COMPONENT) return calendar;
  return icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
}

}  // namespace

SplitCalendar SplitIntoEvents(const std::string& calendar) {
  Component parsed(icalparser_parse_string(calendar.c_str()));
  if (parsed == nullptr || icalcomponent_isa(parsed.get()) != ICAL_VCALENDAR_COMPONENT) {
    throw CommandFailure("the calendar of the tree cannot be read");
  }
  SplitCalendar split;
  split.calendarName = [&] {
    for (icalproperty* property = icalcomponent_get_first_property(parsed.get(), ICAL_X_PROPERTY);
         property != nullptr;
         property = icalcomponent_get_next_property(parsed.get(), ICAL_X_PROPERTY)) {
      const char* name = icalproperty_get_x_name(property);
      if (name != nullptr && std::string_view(name) == "X-WR-CALNAME") {
        const char* value = icalproperty_get_x(property);
        return std::string(value != nullptr ? value : "");
      }
    }
    return std::string();
  }();
  const std::string prodid = TextProperty(parsed.get(), ICAL_PRODID_PROPERTY);
  std::vector<icalcomponent*> zones;
  for (icalcomponent* zone =
           icalcomponent_get_first_component(parsed.get(), ICAL_VTIMEZONE_COMPONENT);
       zone != nullptr;
       zone = icalcomponent_get_next_component(parsed.get(), ICAL_VTIMEZONE_COMPONENT)) {
    zones.push_back(zone);
  }
  // The time zones go along only where the events use them: the exported calendar has one
  // of its own for an empty calendar, which sync never sends.
  const bool usesZones = calendar.find(";TZID=") != std::string::npos;
  for (icalcomponent* event =
           icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT);
       event != nullptr;
       event = icalcomponent_get_next_component(parsed.get(), ICAL_VEVENT_COMPONENT)) {
    EventResource resource;
    resource.uid = TextProperty(event, ICAL_UID_PROPERTY);
    resource.summary = TextProperty(event, ICAL_SUMMARY_PROPERTY);
    resource.content = Hash(CanonicalText(event));
    Component object(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(object.get(), icalproperty_new_prodid(prodid.c_str()));
    icalcomponent_add_property(object.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(object.get(), icalproperty_new_calscale("GREGORIAN"));
    if (usesZones) {
      for (icalcomponent* zone : zones) {
        icalcomponent_add_component(object.get(), icalcomponent_new_clone(zone));
      }
    }
    icalcomponent* copy = icalcomponent_new_clone(event);
    icalproperty* mark = icalproperty_new_x(split.calendarName.c_str());
    icalproperty_set_x_name(mark, std::string(kSyncMark).c_str());
    icalcomponent_add_property(copy, mark);
    icalcomponent_add_component(object.get(), copy);
    resource.text = Owned(icalcomponent_as_ical_string_r(object.get()));
    split.events.push_back(std::move(resource));
  }
  return split;
}

StoredEvent ReadStoredEvent(std::string_view text) {
  StoredEvent stored;
  const std::string copy(text);
  Component parsed(icalparser_parse_string(copy.c_str()));
  if (parsed == nullptr) return stored;
  icalcomponent* event = FirstEvent(parsed.get());
  if (event == nullptr) return stored;
  stored.readable = true;
  stored.marked = HasMark(event);
  stored.uid = TextProperty(event, ICAL_UID_PROPERTY);
  stored.content = Hash(CanonicalText(event));
  return stored;
}

}  // namespace qm
