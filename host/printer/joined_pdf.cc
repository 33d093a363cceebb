// Joining with qpdf, through its C interface (whose header the whole toolchain compiles, clang's
// tools too). Between reports the joined document is kept as its bytes alone, the first report's
// as cairo drew them: a later report is joined by reading both, the new one's pages copied after
// the others', and writing the whole into new bytes, streams as they are. qpdf's objects live only
// while a report is joined, so the memory a run keeps is its document's size.
#include "host/printer/joined_pdf.h"

#include <qpdf/qpdf-c.h>

#include <memory>
#include <string_view>
#include <utility>

namespace qm {

namespace {

bool Failed(QPDF_ERROR_CODE code) { return (code & QPDF_ERRORS) != 0; }

// One document read by qpdf from bytes that outlive it; qpdf says nothing on the terminal.
class ReadDocument {
 public:
  explicit ReadDocument(const std::string& bytes) : qpdf_(qpdf_init()) {
    qpdf_silence_errors(qpdf_);
    qpdf_set_suppress_warnings(qpdf_, QPDF_TRUE);
    read_ = !Failed(qpdf_read_memory(qpdf_, "report", bytes.data(), bytes.size(), nullptr)) &&
            qpdf_get_num_pages(qpdf_) >= 0;
  }
  ~ReadDocument() { qpdf_cleanup(&qpdf_); }
  ReadDocument(const ReadDocument&) = delete;
  ReadDocument& operator=(const ReadDocument&) = delete;

  bool read() const { return read_; }
  qpdf_data qpdf() const { return qpdf_; }
  int pages() const { return qpdf_get_num_pages(qpdf_); }

 private:
  qpdf_data qpdf_;
  bool read_ = false;
};

}  // namespace

struct JoinedPdf::Documents {
  std::string bytes;  // the joined document so far
};

JoinedPdf::JoinedPdf() : documents_(std::make_unique<Documents>()) {}

JoinedPdf::~JoinedPdf() = default;

bool JoinedPdf::empty() const { return documents_->bytes.empty(); }

bool JoinedPdf::Add(std::string document) {
  if (document.empty()) return false;
  if (empty()) {
    documents_->bytes = std::move(document);
    return true;
  }
  const ReadDocument joined(documents_->bytes);
  const ReadDocument report(document);
  if (!joined.read() || !report.read()) return false;
  const int pages = report.pages();
  for (int page = 0; page < pages; ++page) {
    const qpdf_oh handle = qpdf_get_page_n(report.qpdf(), static_cast<size_t>(page));
    if (Failed(qpdf_add_page(joined.qpdf(), report.qpdf(), handle, QPDF_FALSE))) return false;
  }
  if (Failed(qpdf_init_write_memory(joined.qpdf()))) return false;
  // The streams as cairo made them: neither decoded nor compressed again.
  qpdf_set_decode_level(joined.qpdf(), qpdf_dl_none);
  qpdf_set_compress_streams(joined.qpdf(), QPDF_FALSE);
  // The same reports make the same bytes.
  qpdf_set_deterministic_ID(joined.qpdf(), QPDF_TRUE);
  if (Failed(qpdf_write(joined.qpdf()))) return false;
  const unsigned char* buffer = qpdf_get_buffer(joined.qpdf());
  if (buffer == nullptr) return false;
  documents_->bytes.assign(reinterpret_cast<const char*>(buffer),
                           qpdf_get_buffer_length(joined.qpdf()));
  return true;
}

int JoinedPdf::pages() const {
  if (empty()) return 0;
  const ReadDocument joined(documents_->bytes);
  return joined.read() ? joined.pages() : 0;
}

bool JoinedPdf::Write(const PdfWriter& write) { return !empty() && write(documents_->bytes); }

}  // namespace qm
