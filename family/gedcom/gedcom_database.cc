// A GEDCOM file read, and its records' numbers.
#include "family/gedcom/gedcom_database.h"

#include <cstdint>
#include <limits>
#include <unordered_map>

#include "host/common/command_line.h"

namespace qm {

int32_t RecordNumberOf(std::string_view xref, size_t position) {
  const size_t end = xref.find_last_of("0123456789");
  int64_t number = 0;
  if (end != std::string_view::npos) {
    size_t start = end;
    while (start > 0 && xref[start - 1] >= '0' && xref[start - 1] <= '9') --start;
    for (size_t i = start; i <= end && number <= std::numeric_limits<int32_t>::max(); ++i) {
      number = number * 10 + (xref[i] - '0');
    }
  }
  if (number >= 1 && number <= std::numeric_limits<int32_t>::max())
    return static_cast<int32_t>(number);
  return static_cast<int32_t>(position + 1);
}

std::string CalendarUidOf(std::string_view uid) {
  if (uid.size() >= 2 && uid.front() == '{' && uid.back() == '}')
    uid = uid.substr(1, uid.size() - 2);
  if (uid.empty() || uid.size() > 100) return {};
  std::string out;
  out.reserve(uid.size());
  for (const char c : uid) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_' && c != '.' && c != ':') return {};
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

namespace {

// A UID that two records of a kind share would give two events one UID: both go by their
// xrefs instead, and a UID that no calendar UID can hold is said.
void FindSharedUids(GedcomDatabase& database, gedcom::GedcomWarnings& warnings) {
  const gedcom::GedcomTree& tree = database.read.tree;
  auto find = [&](size_t count, auto record, std::unordered_set<size_t>& shared) {
    std::unordered_map<std::string, size_t> first;
    for (size_t i = 0; i < count; ++i) {
      const auto [uid, lineNumber] = record(i);
      if (uid.empty()) continue;
      const std::string calendarUid = CalendarUidOf(uid);
      if (calendarUid.empty()) {
        warnings.Add(lineNumber, "the record's UID \"" + std::string(uid) +
                                     "\" is no calendar UID: its events' UIDs come from its xref");
        continue;
      }
      const auto [at, added] = first.emplace(calendarUid, i);
      if (added) continue;
      warnings.Add(lineNumber, "the record's UID " + calendarUid +
                                   " is another's too: the events of both go by their xrefs");
      shared.insert(at->second);
      shared.insert(i);
    }
  };
  find(
      tree.peopleCount(),
      [&](size_t i) {
        const gedcom::GedcomPerson person = tree.person(i);
        return std::pair(person.uid, person.lineNumber);
      },
      database.sharedPersonUids);
  find(
      tree.familyCount(),
      [&](size_t i) {
        const gedcom::GedcomFamily family = tree.family(i);
        return std::pair(family.uid, family.lineNumber);
      },
      database.sharedFamilyUids);
}

}  // namespace

std::shared_ptr<const GedcomDatabase> ReadGedcomDatabase(const std::string& path,
                                                         gedcom::GedcomWarnings& warnings) {
  auto database = std::make_shared<GedcomDatabase>();
  std::string error;
  if (!gedcom::ReadGedcomFile(path, warnings, database->read, error)) {
    throw CommandFailure(warnings.fileName() + ": " + error);
  }
  FindSharedUids(*database, warnings);
  return database;
}

}  // namespace qm
