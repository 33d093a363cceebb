// The PDF of a report: a sheet for each page of the stream, its text as pdftotext reads it
// back, every code page 437 glyph in the font, and 60-line pages fitted within the margins of A4
// and Letter.
#include "host/printer/pdf_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/code_page_437.h"
#include "tests/support/pdf_reading.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

TEST(ReportFontTest, HasEveryCodePage437Glyph) {
  EXPECT_EQ(Cp437CodesMissingFromReportFont(), std::vector<uint8_t>{});
}

// A report of the printer's shape: 60 lines a page (the heading block and 54 entries), the
// name with accented letters held in code page 437 (ü is 129, é 130).
std::string SixtyLinePages(int pages) {
  std::string report;
  for (int page = 1; page <= pages; ++page) {
    report += page == 1 ? "\r\n" : "\x0c";
    report += "\r\n" + std::string(33, ' ') + "Birthday List\r\n\r\n\r\n";
    report += "Date                   RIN Name\r\n";
    for (int line = 1; line <= 54; ++line) {
      std::string entry = std::to_string(line) + " Mar 19" + std::to_string(10 + page);
      entry.resize(20, ' ');
      entry += std::to_string(page * 100 + line);
      entry += line % 2 ? " M\x81ller, Ren\x82" : " Smith, Ann";
      entry.resize(79, '.');
      entry += '|';
      report += entry + "\r\n";
    }
  }
  return report + "\x12\x0c\r\n";
}

class PdfReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string problem = testing::PdfToolsProblem();
    if (!problem.empty()) GTEST_FAIL() << problem;
    directory_ = fs::temp_directory_path() / ("qm-pdf-" + std::to_string(::getpid()));
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  fs::path Write(const std::string& name, const std::string& pdf) {
    fs::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
  }

  fs::path directory_;
};

// pdftotext -layout keeps the words of a line and a blank between them, but narrows a wider gap
// as it sees fit; the columns are checked on the word boxes instead.
std::string SqueezeBlanks(const std::string& line) {
  std::string squeezed;
  for (char c : line) {
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
  }
  return squeezed;
}

std::vector<std::string> SqueezeBlanks(const std::vector<std::string>& lines) {
  std::vector<std::string> squeezed;
  for (const std::string& line : lines) squeezed.push_back(SqueezeBlanks(line));
  return squeezed;
}

TEST_F(PdfReportTest, TextReadsBackPageByPage) {
  const std::string report = SixtyLinePages(3);
  const fs::path pdf = Write("report.pdf", RenderReportPdf(report, kA4Paper));
  ASSERT_EQ(testing::PdfPageCount(pdf), 3);

  const auto pages = LayOutReportPages(report);
  const auto text = testing::PdfPagesText(pdf);
  ASSERT_EQ(text.size(), 3u);
  for (size_t page = 0; page < 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    // pdftotext drops the page's leading empty lines.
    std::vector<std::string> expected;
    for (const std::string& line : pages[page]) {
      if (!expected.empty() || !line.empty()) expected.push_back(Cp437ToUtf8(line));
    }
    EXPECT_EQ(SqueezeBlanks(text[page]), SqueezeBlanks(expected));
  }
  EXPECT_EQ(SqueezeBlanks(text[1][4]).substr(0, 30), "1 Mar 1912 201 Müller, René.");
}

TEST_F(PdfReportTest, EveryGlyphReadsBack) {
  std::string glyphs;
  std::string expected;
  for (int code = 33; code < 256; ++code) {
    if (code == 255) continue;  // a blank
    glyphs.push_back(static_cast<char>(code));
    expected += Cp437ToUtf8(std::string(1, static_cast<char>(code)));
  }
  for (int code = 1; code < 32; ++code) {
    if (code == 10 || code == 12 || code == 13 || code == 18) continue;
    glyphs.push_back(static_cast<char>(code));
    expected += Cp437ToUtf8(std::string(1, static_cast<char>(code)));
  }
  const fs::path pdf = Write("glyphs.pdf", RenderReportPdf(glyphs + "\r\n", kLetterPaper));
  const auto text = testing::PdfPagesText(pdf);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0], std::vector<std::string>{expected});
}

TEST_F(PdfReportTest, SixtyLinesAndEightyColumnsFitTheMargins) {
  const struct {
    const char* name;
    PaperSize paper;
  } papers[] = {{"A4", kA4Paper}, {"Letter", kLetterPaper}};
  for (const auto& paper : papers) {
    SCOPED_TRACE(paper.name);
    const fs::path pdf =
        Write(std::string(paper.name) + ".pdf", RenderReportPdf(SixtyLinePages(2), paper.paper));
    EXPECT_NEAR(testing::PdfPageSize(pdf).width, paper.paper.width, 0.01);
    EXPECT_NEAR(testing::PdfPageSize(pdf).height, paper.paper.height, 0.01);
    const auto boxes = testing::PdfWordBoxes(pdf);
    ASSERT_FALSE(boxes.empty());
    double left = 1e9, right = 0, top = 1e9, bottom = 0;
    for (const auto& box : boxes) {
      left = std::min(left, box.xMin);
      right = std::max(right, box.xMax);
      top = std::min(top, box.yMin);
      bottom = std::max(bottom, box.yMax);
    }
    const double width = paper.paper.width;
    const double height = paper.paper.height;
    EXPECT_GE(left, kPdfMargin - 0.5);
    EXPECT_LE(right, width - kPdfMargin + 0.5);
    EXPECT_GE(top, kPdfMargin - 0.5);
    EXPECT_LE(bottom, height - kPdfMargin + 0.5);
    // Fitted, not merely inside: the text fills the width or the height between the margins.
    const double used = std::max((right - left) / (width - 2 * kPdfMargin),
                                 (bottom - top) / (height - 2 * kPdfMargin));
    EXPECT_GT(used, 0.95);
    // The last entry of the second page is the 60th line: all of the page is on its sheet.
    EXPECT_EQ(boxes.back().page, 2);
    // Every entry ends in column 80, accented or not: the glyphs keep their columns.
    for (const auto& box : boxes) {
      if (box.word.ends_with("|")) {
        EXPECT_NEAR(box.xMax, right, 0.01) << box.word;
      }
    }
  }
}

}  // namespace
}  // namespace qm
