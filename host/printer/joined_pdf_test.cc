// The joined document read back with qpdf: every report's pages in order, each page's drawing
// byte for byte as its own report's document has it, and what cannot be joined or written.
#include "host/printer/joined_pdf.h"

#include <gtest/gtest.h>
#include <qpdf/qpdf-c.h>

#include <cstdlib>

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
  qpdf_data pdf = qpdf_init();
  qpdf_silence_errors(pdf);
  std::vector<std::string> contents;
  if ((qpdf_read_memory(pdf, "document", document.data(), document.size(), nullptr) &
       QPDF_ERRORS) == 0) {
    const int pages = qpdf_get_num_pages(pdf);
    for (int page = 0; page < pages; ++page) {
      const qpdf_oh stream =
          qpdf_oh_get_key(pdf, qpdf_get_page_n(pdf, static_cast<size_t>(page)), "/Contents");
      unsigned char* data = nullptr;
      size_t length = 0;
      QPDF_BOOL filtered = QPDF_FALSE;
      qpdf_oh_get_stream_data(pdf, stream, qpdf_dl_none, &filtered, &data, &length);
      contents.emplace_back(reinterpret_cast<const char*>(data), length);
      std::free(data);
    }
  }
  qpdf_cleanup(&pdf);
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

// A writer that fails (a full disk) fails the writing, alone or joined.
TEST(JoinedPdfTest, AFailingWriterFailsTheWriting) {
  JoinedPdf joined;
  ASSERT_TRUE(joined.Add(RenderReportPdf(SampleReport(2), kA4)));
  for (int reports = 1; reports <= 2; ++reports) {
    SCOPED_TRACE(reports);
    int offers = 0;
    EXPECT_FALSE(joined.Write([&](std::string_view) {
      ++offers;
      return false;
    }));
    EXPECT_EQ(offers, 1);
    if (reports == 1) {
      ASSERT_TRUE(joined.Add(RenderReportPdf(SampleReport(1), kA4)));
    }
  }
  EXPECT_NE(Written(joined), "") << "a failed writing leaves the document as it was";
}

}  // namespace
}  // namespace qm
