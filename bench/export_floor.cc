// The floor the export commands are measured against: a plain program doing the same work with
// the least it can. It reads each of the three files once, whole, with one read(2) at a time
// into a buffer of the file's size, walks the records of the list (the same marks, dates and
// living limits), sorts the entries by their calendar key and writes them as CSV, iCalendar or
// text lines with write(2) in 64 KB pieces, with the names composed from NAME2.DAT in UTF-8.
// No streams, no DOS files, no checks beyond what the walk needs, no folding or escaping.
//
//   quillmark_export_floor LIST FORMAT DIR    LIST as the commands name it, FORMAT csv|ics|text
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page_437.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::string bytes;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return bytes;
  struct stat status {};
  if (::fstat(descriptor, &status) == 0) bytes.resize(static_cast<size_t>(status.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  ::close(descriptor);
  return bytes;
}

void WriteOut(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) std::exit(1);
    done += static_cast<size_t>(wrote);
  }
}

// The low byte comes first: 0x34 0x12 gives 0x1234. Past the end the answer is 0, which the
// callers also use for "no person".
int Word(const std::string& bytes, size_t at) {
  if (at + 2 > bytes.size()) return 0;
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

struct Date {
  int year = 0, month = 0, day = 0, modifier = 0;
  bool empty = true;
};

// Unpacks 12 bits of year, 5 of month, 5 of day and 2 of modifier from three bytes; the fourth
// counts only towards empty. For example 0x73 0xA1 0xBC gives year 115*16+10 = 1850, month 1*2+1 =
// 3, day 47%32 = 15 and modifier 0.
Date DateAt(const std::string& bytes, size_t at) {
  Date date;
  if (at + 4 > bytes.size()) return date;
  const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
  date.empty = b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == 0;
  date.year = b(0) * 16 + b(1) / 16;
  date.month = (b(1) % 16) * 2 + b(2) / 128;
  date.day = (b(2) / 4) % 32;
  date.modifier = b(2) % 4;
  // Zeroing the day makes the walk drop the record, so a month beyond kMonths never reaches the
  // output. empty stays as the raw bytes set it, so such a death date still counts as a death.
  if (date.month > 12) date.day = date.year = 0;
  return date;
}

// key is month, day and year in decimal digits, so plain integer order is calendar order; the
// 12-bit year stays below 10,000 and cannot spill into the day.
struct Entry {
  int32_t key;
  int32_t record;
};

// The blank first element lets the month number be the index. The output passes data() to %s, so
// the elements must stay zero-terminated literals.
constexpr std::string_view kMonths[] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: quillmark_export_floor LIST FORMAT DIR\n");
    return 2;
  }
  const std::string_view list = argv[1];
  const std::string_view format = argv[2];
  const std::string directory = argv[3];
  const std::string individuals = ReadFile(directory + "/INDIV2.DAT");
  const std::string marriages = ReadFile(directory + "/MARR2.DAT");
  const std::string names = ReadFile(directory + "/NAME2.DAT");
  const bool weddings = list == "anniversaries" || list == "current-anniversaries";
  const bool deaths = list == "deaths";
  const bool living = list == "living-birthdays" || list == "current-anniversaries";
  const int currentYear = 2026;

  auto nameText = [&](int pointer) -> std::string_view {
    const size_t at = static_cast<size_t>(pointer) * 21 + 2;
    if (at >= names.size()) return {};
    const std::string_view text = std::string_view(names).substr(at, 19);
    const size_t end = text.find('\0');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end);
  };
  auto personName = [&](int rin) {
    const size_t at = static_cast<size_t>(rin) * 92;
    std::string name;
    for (int part = 1; part <= 3; ++part) {
      const std::string_view given = nameText(Word(individuals, at + 2 * part));
      if (!given.empty()) name.append(given).push_back(' ');
    }
    for (char c : nameText(Word(individuals, at)))
      name.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return qm::Cp437ToUtf8(name);
  };
  auto died = [&](int rin) {
    return rin != 0 && !DateAt(individuals, size_t(rin) * 92 + 35).empty;
  };

  const std::string& walked = weddings ? marriages : individuals;
  const int count = walked.size() >= 11 ? std::atoi(walked.substr(1, 10).c_str()) : 0;
  std::vector<Entry> entries;
  for (int record = 1; record <= count; ++record) {
    Date date;
    if (weddings) {
      const size_t at = static_cast<size_t>(record) * 28;
      const char mark = at + 27 < marriages.size() ? marriages[at + 27] : 0;
      date = DateAt(marriages, at + 6);
      if (living) {
        if (mark != ' ' && mark != 'N' && mark != 'n') continue;
        if (currentYear - date.year > 84) continue;
        if (died(Word(marriages, at)) && died(Word(marriages, at + 2))) continue;
      } else if (mark == 'D' || mark == 'd') {
        continue;
      }
    } else {
      const size_t at = static_cast<size_t>(record) * 92;
      if (at + 10 < individuals.size() && individuals[at + 10] == 'D') continue;
      date = DateAt(individuals, at + (deaths ? 35 : 11));
      if (date.empty) continue;
      if (living && (died(record) || currentYear - date.year > 105)) continue;
    }
    if (date.day == 0 || date.month == 0) continue;
    entries.push_back({date.month * 1'000'000 + date.day * 10'000 + date.year, record});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.key < b.key; });

  std::string out;
  char text[256];
  for (const Entry& entry : entries) {
    const int month = entry.key / 1'000'000;
    const int day = entry.key / 10'000 % 100;
    const int year = entry.key % 10'000;
    std::string who;
    if (weddings) {
      const size_t at = static_cast<size_t>(entry.record) * 28;
      const int first = Word(marriages, at);
      const int second = Word(marriages, at + 2);
      who = (first != 0 ? personName(first) : "Unknown") + " and " +
            (second != 0 ? personName(second) : "Unknown");
    } else {
      who = personName(entry.record);
    }
    if (format == "csv") {
      std::snprintf(text, sizeof text, "%s,%d,%d,%d,%d %s %d,%d,", argv[1], month, day, year, day,
                    kMonths[month].data(), year, entry.record);
      out += text;
      out += who;
      out += year != 0 ? "," + std::to_string(currentYear - year) + "\r\n" : ",\r\n";
    } else if (format == "ics") {
      std::snprintf(text, sizeof text,
                    "BEGIN:VEVENT\r\nUID:entry-%d@floor\r\nDTSTAMP:20260101T000000Z\r\n"
                    "DTSTART;VALUE=DATE:%04d%02d%02d\r\nDTEND;VALUE=DATE:%04d%02d%02d\r\n"
                    "RRULE:FREQ=YEARLY\r\nSUMMARY:",
                    entry.record, year != 0 ? year : 2000, month, day, year != 0 ? year : 2000,
                    month, day);
      out += text;
      out += who;
      std::snprintf(text, sizeof text,
                    "\r\nDESCRIPTION:%d %s %d\\; record %d\r\nCATEGORIES:Birthday\r\n"
                    "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n",
                    day, kMonths[month].data(), year, entry.record);
      out += text;
    } else {
      std::snprintf(text, sizeof text, "%3d %s %-13d%5d ", day, kMonths[month].data(), year,
                    entry.record);
      out += text;
      out += who;
      out += '\n';
    }
    if (out.size() > (1 << 16)) {
      WriteOut(out);
      out.clear();
    }
  }
  WriteOut(out);
  return 0;
}
