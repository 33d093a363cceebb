// Reading the CSV's name column and pdftotext's words, and counting.
#include "bench/calendar_text.h"

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace qm::bench {

namespace {

// The fields of one CSV line, with RFC 4180 quotes.
std::vector<std::string> CsvFields(const std::string& line) {
  // Begins with one empty field, so an empty line gives one field and "a," gives two.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one, so the second is skipped. This must be
      // tested before the closing quote: "a""b" gives a"b.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

// Words are split at white space; by is 1 to add the PDF's words and -1 to take a name's away.
void CountWords(const std::string& text, std::unordered_map<std::string, long>& counts, long by) {
  std::istringstream in(text);
  for (std::string word; in >> word;) counts[word] += by;
}

}  // namespace

CalendarText CheckCalendarText(const std::filesystem::path& pdf, const std::filesystem::path& csv) {
  CalendarText result;
  std::unordered_map<std::string, long> words;  // the PDF's, less the names'
  FILE* pipe = ::popen(("pdftotext -enc UTF-8 '" + pdf.string() + "' - 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) {
    result.failure = "pdftotext cannot be run";
    return result;
  }
  std::string text;
  char buffer[65536];
  for (size_t length; (length = ::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, length);
  }
  // The status is that of the shell, so a missing pdftotext also ends here, since popen itself
  // succeeds.
  if (::pclose(pipe) != 0 || text.empty()) {
    result.failure = "pdftotext cannot read " + pdf.string();
    return result;
  }
  CountWords(text, words, 1);

  std::ifstream in(csv);
  std::string line;
  if (!std::getline(in, line)) {
    result.failure = "no CSV";
    return result;
  }
  const std::vector<std::string> header = CsvFields(line);
  size_t nameColumn = 0;
  while (nameColumn < header.size() && header[nameColumn] != "name") ++nameColumn;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = CsvFields(line);
    if (nameColumn >= fields.size()) continue;
    ++result.entries;
    // Each name uses up its own words, so a name listed twice must appear twice in the PDF.
    CountWords(fields[nameColumn], words, -1);
  }
  // Three Annas in the CSV against two in the PDF leave -1, which adds 1. Surplus words, such as
  // headings, stay positive and do not count.
  for (const auto& [word, count] : words) {
    if (count < 0) result.missingWords -= count;
  }
  return result;
}

}  // namespace qm::bench
