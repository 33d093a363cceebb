// For the printer tests: what poppler's tools (pdfinfo, pdftotext) read from a PDF file, as a
// PDF viewer or a search would see it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm::testing {

// "" when pdfinfo and pdftotext are on the machine, else a message naming the package.
std::string PdfToolsProblem();

// The number of pages, or -1 when pdfinfo cannot read the file.
int PdfPageCount(const std::filesystem::path& pdf);

// The first page's width and height in points, as pdfinfo gives them; 0 x 0 when unreadable.
struct PdfSize {
  double width = 0;
  double height = 0;
};
PdfSize PdfPageSize(const std::filesystem::path& pdf);

// The text of each page as pdftotext -layout lays it out (UTF-8), one string a line, with
// trailing blanks and the page's leading and trailing empty lines dropped.
std::vector<std::vector<std::string>> PdfPagesText(const std::filesystem::path& pdf);

// Every word's box on every page, in points from the page's top left corner.
struct PdfWordBox {
  int page;
  double xMin, yMin, xMax, yMax;
  std::string word;
};
std::vector<PdfWordBox> PdfWordBoxes(const std::filesystem::path& pdf);

}  // namespace qm::testing
