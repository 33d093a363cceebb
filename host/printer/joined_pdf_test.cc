// The joined document read back with qpdf: every report's pages in order, each page's drawing
// byte for byte as its own report's document has it, and what cannot be joined or written.
#include "host/printer/joined_pdf.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <string>
#include <vector>

#include "host/printer/pdf_report.h"
#include "tests/support/printer_reports.h"

namespace qm {
namespace {

using testing::SampleReport;

constexpr PaperSize kA4{595.0, 842.0};

// The written bytes, or "" when Write fails.
std::string Written(JoinedPdf& joined) {
  std::string bytes;
  const bool written = joined.Write([&bytes](std::string_view part) {
    bytes.append(part);
    return true;
  });
  return written ? bytes : "";
}

// Each page's content stream as it is stored (still compressed).
std::vector<std::string> StoredPageContents(const std::string& document) {
  QPDF pdf;
  pdf.processMemoryFile("document", document.data(), document.size());
  std::vector<std::string> contents;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    const std::shared_ptr<Buffer> data =
        page.getObjectHandle().getKey("/Contents").getRawStreamData();
    contents.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  return contents;
}

TEST(JoinedPdfTest, JoinsTheReportsPagesAsEachReportDrewThem) {
  const std::vector<std::string> reports = {RenderReportPdf(SampleReport(2), kA4),
                                            RenderReportPdf(SampleReport(1, false), kA4),
                                            RenderReportPdf(SampleReport(3, false), kA4)};
  JoinedPdf joined;
  EXPECT_TRUE(joined.empty());
  std::vector<std::string> expected;
  for (const std::string& report : reports) {
    ASSERT_FALSE(report.empty());
    ASSERT_TRUE(joined.Add(report));
    const std::vector<std::string> own = StoredPageContents(report);
    expected.insert(expected.end(), own.begin(), own.end());
    // Whole after each report: every page so far, in order, drawn as its report drew it.
    const std::string document = Written(joined);
    ASSERT_TRUE(document.starts_with("%PDF-"));
    EXPECT_TRUE(document.ends_with("%%EOF\n"));
    EXPECT_EQ(joined.pages(), static_cast<int>(expected.size()));
    EXPECT_TRUE(StoredPageContents(document) == expected);
  }
  // Written again, the same bytes.
  EXPECT_EQ(Written(joined), Written(joined));
}

// What is not a PDF joins nothing; a first one that is none is found when the next one joins.
TEST(JoinedPdfTest, ADocumentThatCannotBeReadAddsNothing) {
  const std::string report = RenderReportPdf(SampleReport(1, false), kA4);
  {
    JoinedPdf joined;
    EXPECT_FALSE(joined.Add(""));
    EXPECT_TRUE(joined.empty());
    EXPECT_EQ(Written(joined), "");
    ASSERT_TRUE(joined.Add(report));
    EXPECT_EQ(Written(joined), report) << "one report is written as drawn";
    EXPECT_FALSE(joined.Add(""));
    EXPECT_FALSE(joined.Add("%PDF-1.5\n%%EOF\n"));
    EXPECT_EQ(joined.pages(), 1);
    EXPECT_EQ(Written(joined), report);
  }
  JoinedPdf joined;
  ASSERT_TRUE(joined.Add("not a PDF at all"));
  EXPECT_EQ(joined.pages(), 0);
  EXPECT_FALSE(joined.Add(report));
}

// A writer that fails (a full disk) ends the writing: false, and nothing more offered to it.
TEST(JoinedPdfTest, AFailingWriterEndsTheWriting) {
  JoinedPdf joined;
  ASSERT_TRUE(joined.Add(RenderReportPdf(SampleReport(2), kA4)));
  ASSERT_TRUE(joined.Add(RenderReportPdf(SampleReport(1), kA4)));
  int offers = 0;
  int offersAfterTheFailure = 0;
  EXPECT_FALSE(joined.Write([&](std::string_view) {
    if (++offers > 2) ++offersAfterTheFailure;
    return offers < 2;
  }));
  EXPECT_EQ(offers, 2);
  EXPECT_EQ(offersAfterTheFailure, 0);
}

}  // namespace
}  // namespace qm
