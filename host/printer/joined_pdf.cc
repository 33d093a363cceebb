// Joining with qpdf: the first report's document is the joined one (its catalog, its
// information dictionary), kept as it is until a second report joins it, then read in place
// from those bytes (so that a run of one report costs no more than its bytes); each later one is
// read once, its pages and everything they use copied in at once (so that neither it nor its bytes
// are kept), and dropped. Writing serialises the objects again, with their streams as they are.
#include "host/printer/joined_pdf.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string_view>
#include <utility>

namespace qm {

namespace {

// qpdf says nothing on the terminal: a document it cannot take is a false from here.
std::shared_ptr<QPDFLogger> SilentLogger() {
  static const std::shared_ptr<QPDFLogger> logger = [] {
    std::shared_ptr<QPDFLogger> silent = QPDFLogger::create();
    silent->setInfo(silent->discard());
    silent->setWarn(silent->discard());
    silent->setError(silent->discard());
    return silent;
  }();
  return logger;
}

// Reads a document from bytes that must outlive it.
std::shared_ptr<QPDF> ReadDocument(const std::string& bytes) {
  std::shared_ptr<QPDF> document = QPDF::create();
  document->setLogger(SilentLogger());
  document->setSuppressWarnings(true);
  document->processMemoryFile("report", bytes.data(), bytes.size());
  return document;
}

int PageCount(QPDF& document) {
  return static_cast<int>(QPDFPageDocumentHelper(document).getAllPages().size());
}

// The written document's bytes to a PdfWriter, until it fails.
class WriterPipeline final : public Pipeline {
 public:
  explicit WriterPipeline(const PdfWriter& write)
      : Pipeline("joined report", nullptr), write_(write) {}
  void write(unsigned char const* data, size_t length) override {
    if (failed_ || length == 0) return;
    failed_ = !write_(std::string_view(reinterpret_cast<const char*>(data), length));
  }
  void finish() override {}
  bool failed() const { return failed_; }

 private:
  const PdfWriter& write_;
  bool failed_ = false;
};

}  // namespace

struct JoinedPdf::Documents {
  std::string firstBytes;  // the first report's document, which `joined` reads in place
  std::shared_ptr<QPDF> joined;
  bool alone = true;  // no later document's pages joined yet
};

JoinedPdf::JoinedPdf() : documents_(std::make_unique<Documents>()) {}

JoinedPdf::~JoinedPdf() = default;

bool JoinedPdf::Add(std::string document) {
  if (documents_->firstBytes.empty()) {
    if (document.empty()) return false;
    documents_->firstBytes = std::move(document);  // read once a second one joins it
    return true;
  }
  try {
    if (!ReadFirst()) return false;
    const std::shared_ptr<QPDF> report = ReadDocument(document);
    report->setImmediateCopyFrom(true);
    QPDFPageDocumentHelper joinedPages(*documents_->joined);
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*report).getAllPages()) {
      joinedPages.addPage(page, false);
      documents_->alone = false;
      ++pages_;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool JoinedPdf::ReadFirst() {
  if (documents_->joined) return true;
  try {
    std::shared_ptr<QPDF> joined = ReadDocument(documents_->firstBytes);
    pages_ = PageCount(*joined);
    documents_->joined = std::move(joined);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int JoinedPdf::pages() {
  if (documents_->firstBytes.empty() || !ReadFirst()) return 0;
  return pages_;
}

bool JoinedPdf::empty() const { return documents_->firstBytes.empty(); }

bool JoinedPdf::Write(const PdfWriter& write) {
  if (documents_->firstBytes.empty()) return false;
  if (documents_->alone) return write(documents_->firstBytes);  // one report: as drawn
  WriterPipeline output(write);
  try {
    QPDFWriter writer(*documents_->joined);
    writer.setOutputPipeline(&output);
    // The streams as cairo made them: neither decoded nor compressed again.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    // The same reports make the same bytes.
    writer.setDeterministicID(true);
    writer.write();
  } catch (const std::exception&) {
    return false;
  }
  return !output.failed();
}

}  // namespace qm
