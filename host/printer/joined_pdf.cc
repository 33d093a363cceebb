// Joining with qpdf, through its C interface (whose header the whole toolchain compiles, clang's
// tools too): the first report's document is the joined one (its catalog, its information
// dictionary), kept as it is until a second report joins it and then read in place from those
// bytes, so that a run of one report costs no more than its bytes. Each later one is read once,
// in place too, its pages copied in; qpdf takes their streams from it when writing, so it and its
// bytes are kept. Writing serialises the objects again into a buffer of qpdf's, streams as they
// are.
#include "host/printer/joined_pdf.h"

#include <qpdf/qpdf-c.h>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

namespace {

bool Failed(QPDF_ERROR_CODE code) { return (code & QPDF_ERRORS) != 0; }

// One document read by qpdf from bytes kept beside it.
struct ReadDocument {
  ReadDocument() = default;
  ~ReadDocument() {
    if (qpdf != nullptr) qpdf_cleanup(&qpdf);
  }
  ReadDocument(const ReadDocument&) = delete;
  ReadDocument& operator=(const ReadDocument&) = delete;

  // Reads the bytes, which stay here; false when they are no PDF. qpdf says nothing on the
  // terminal.
  bool Read(std::string document) {
    bytes = std::move(document);
    qpdf = qpdf_init();
    qpdf_silence_errors(qpdf);
    qpdf_set_suppress_warnings(qpdf, QPDF_TRUE);
    return !Failed(qpdf_read_memory(qpdf, "report", bytes.data(), bytes.size(), nullptr)) &&
           qpdf_get_num_pages(qpdf) >= 0;
  }

  std::string bytes;
  qpdf_data qpdf = nullptr;
};

}  // namespace

struct JoinedPdf::Documents {
  std::string firstBytes;                // until a second document joins it
  std::unique_ptr<ReadDocument> joined;  // the first, read, once a second joins it
  std::vector<std::unique_ptr<ReadDocument>> later;
};

JoinedPdf::JoinedPdf() : documents_(std::make_unique<Documents>()) {}

JoinedPdf::~JoinedPdf() = default;

bool JoinedPdf::empty() const { return documents_->firstBytes.empty() && !documents_->joined; }

bool JoinedPdf::ReadFirst() {
  if (documents_->joined) return true;
  auto first = std::make_unique<ReadDocument>();
  if (!first->Read(std::move(documents_->firstBytes))) {
    documents_->firstBytes = std::move(first->bytes);
    return false;
  }
  pages_ = qpdf_get_num_pages(first->qpdf);
  documents_->joined = std::move(first);
  return true;
}

bool JoinedPdf::Add(std::string document) {
  if (empty()) {
    if (document.empty()) return false;
    documents_->firstBytes = std::move(document);  // read once a second one joins it
    return true;
  }
  if (!ReadFirst()) return false;
  auto report = std::make_unique<ReadDocument>();
  if (!report->Read(std::move(document))) return false;
  qpdf_data joined = documents_->joined->qpdf;
  const int pages = qpdf_get_num_pages(report->qpdf);
  for (int page = 0; page < pages; ++page) {
    const qpdf_oh handle = qpdf_get_page_n(report->qpdf, static_cast<size_t>(page));
    if (Failed(qpdf_add_page(joined, report->qpdf, handle, QPDF_FALSE))) return false;
    ++pages_;
  }
  qpdf_oh_release_all(report->qpdf);
  documents_->later.push_back(std::move(report));
  return true;
}

int JoinedPdf::pages() {
  if (empty() || !ReadFirst()) return 0;
  return pages_;
}

bool JoinedPdf::Write(const PdfWriter& write) {
  if (empty()) return false;
  if (documents_->later.empty()) {  // one report: as drawn
    return write(documents_->joined ? documents_->joined->bytes : documents_->firstBytes);
  }
  qpdf_data joined = documents_->joined->qpdf;
  if (Failed(qpdf_init_write_memory(joined))) return false;
  // The streams as cairo made them: neither decoded nor compressed again.
  qpdf_set_decode_level(joined, qpdf_dl_none);
  qpdf_set_compress_streams(joined, QPDF_FALSE);
  // The same reports make the same bytes.
  qpdf_set_deterministic_ID(joined, QPDF_TRUE);
  if (Failed(qpdf_write(joined))) return false;
  const unsigned char* buffer = qpdf_get_buffer(joined);
  if (buffer == nullptr) return false;
  const bool written = write(
      std::string_view(reinterpret_cast<const char*>(buffer), qpdf_get_buffer_length(joined)));
  // The buffer goes with the next write, or the document; start that now.
  qpdf_init_write_memory(joined);
  return written;
}

}  // namespace qm
