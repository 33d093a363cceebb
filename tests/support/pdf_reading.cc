// Runs poppler's tools on a file and reads their output.
#include "tests/support/pdf_reading.h"

#include <stdio.h>
#include <stdlib.h>

#include <regex>
#include <sstream>

namespace qm::testing {

namespace fs = std::filesystem;

namespace {

// Each question about a PDF becomes a shell command for pdfinfo or pdftotext, whose standard
// output is caught through a pipe and taken apart as text. The path goes into the command in
// single quotes, as the shell would otherwise split or expand it. Page count and page size share
// one reader of pdfinfo's fields; page texts are cut at form feeds, and word boxes are matched
// line by line. A tool that prints nothing raises no error here: the callers turn the empty text
// into -1, a zero size or an empty list.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) {
    if (c == '\'') {
      // A quote cannot stand inside single quotes, so the string is closed, an escaped quote added
      // and the string reopened: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t length = 0;
    while ((length = ::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, length);
    ::pclose(pipe);
  }
  return output;
}

// The value of a "Name:   value" line of pdfinfo.
std::string InfoField(const fs::path& pdf, const std::string& name) {
  std::istringstream info(Output("pdfinfo " + Quoted(pdf)));
  std::string line;
  while (std::getline(info, line)) {
    // Position 0 pins the match to the start of the line, and the colon keeps "Pages" from
    // matching a longer field name.
    if (line.rfind(name + ":", 0) == 0) {
      const size_t start = line.find_first_not_of(' ', name.size() + 1);
      return start == std::string::npos ? "" : line.substr(start);
    }
  }
  return "";
}

std::vector<std::string> PageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  return lines;
}

}  // namespace

std::string PdfToolsProblem() {
  if (std::system("command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null") != 0) {
    return "pdfinfo and pdftotext not found (Debian package poppler-utils, which "
           "scripts/install-deps.sh installs)";
  }
  return "";
}

int PdfPageCount(const fs::path& pdf) {
  const std::string pages = InfoField(pdf, "Pages");
  return pages.empty() ? -1 : std::atoi(pages.c_str());
}

PdfSize PdfPageSize(const fs::path& pdf) {
  PdfSize size;
  std::istringstream field(InfoField(pdf, "Page size"));  // "595.276 x 841.89 pts (A4)"
  std::string times;
  if (!(field >> size.width >> times >> size.height)) return {};
  return size;
}

std::vector<std::vector<std::string>> PdfPagesText(const fs::path& pdf) {
  // pdftotext ends every page with a form feed.
  const std::string text = Output("pdftotext -layout -enc UTF-8 " + Quoted(pdf) + " -");
  std::vector<std::vector<std::string>> pages;
  size_t start = 0;
  // Text after the last form feed is dropped, and empty output gives no pages.
  for (size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
    pages.push_back(PageLines(text.substr(start, end - start)));
  }
  return pages;
}

std::vector<PdfWordBox> PdfWordBoxes(const fs::path& pdf) {
  const std::string html = Output("pdftotext -bbox -enc UTF-8 " + Quoted(pdf) + " -");
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<PdfWordBox> boxes;
  int page = 0;
  std::istringstream in(html);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    // Counted before the words of the page are matched, so the first page is 1.
    if (line.find("<page ") != std::string::npos) ++page;
    if (std::regex_search(line, match, word)) {
      boxes.push_back({page, std::stod(match[1]), std::stod(match[2]), std::stod(match[3]),
                       std::stod(match[4]), match[5]});
    }
  }
  return boxes;
}

}  // namespace qm::testing
