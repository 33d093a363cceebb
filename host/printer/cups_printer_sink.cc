// The CUPS printer sink over libcups: a job created with cupsCreateJob at the report's first
// byte; its document, the raw bytes streamed as they come or the PDF rendered at the report's
// end, sent with cupsStartDocument and cupsWriteRequestData and finished with
// cupsFinishDocument; then the job and printer states are watched until the job is done or a
// fault shows.
#include "host/printer/cups_printer_sink.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/printer/paper_size.h"
#include "host/printer/pdf_report.h"
#include "host/printer/sigpipe_guard.h"
#include "platform/run_error.h"

namespace qm {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDeviceUnavailable = "Device unavailable";
constexpr const char* kOutOfPaper = "Out of paper";
constexpr const char* kDeviceTimeout = "Device timeout";
constexpr const char* kDeviceFault = "Device fault";

constexpr int kConnectMilliseconds = 10000;
// Connecting is tried in steps that grow to this, so that a slow network still connects and
// the host is asked at least this often.
constexpr int kLongestConnectStepMilliseconds = 1000;
// The wait for a job's cancelling while the job is dropped.
constexpr auto kDroppingWait = std::chrono::seconds(2);
constexpr auto kFirstPoll = std::chrono::milliseconds(10);
constexpr auto kLongestPoll = std::chrono::milliseconds(200);

// IPP job-state and printer-state values.
constexpr int kJobPending = 3;
constexpr int kJobHeld = 4;
constexpr int kJobProcessing = 5;
constexpr int kJobCompleted = 9;
constexpr int kPrinterProcessing = 4;
constexpr int kPrinterStopped = 5;

// Refusals of a request, by IPP status.
struct StatusMessage {
  ipp_status_t status;
  const char* message;
};

constexpr StatusMessage kStatusMessages[] = {
    {IPP_STATUS_ERROR_NOT_FOUND, kDeviceUnavailable},
    {IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, kDeviceUnavailable},
    {IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, kDeviceUnavailable},
    {IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED, kDeviceUnavailable},
    {IPP_STATUS_ERROR_TIMEOUT, kDeviceTimeout},
};

const char* MessageForStatus(ipp_status_t status) {
  for (const StatusMessage& entry : kStatusMessages) {
    if (entry.status == status) return entry.message;
  }
  return kDeviceFault;
}

// Printer state reasons that name a fault, matched on their start so that the -error,
// -warning and -report forms all count. While the job prints, a reason counts once it has been
// seen for its grace time: a reason left over from an earlier job is cleared by a working
// backend at once, and a printer being woken up connects within seconds.
struct ReasonMessage {
  std::string_view reason;
  const char* message;
  std::chrono::milliseconds grace;
  const char* words;  // the reason for the error stream
};

constexpr ReasonMessage kReasonMessages[] = {
    {"media-empty", kOutOfPaper, std::chrono::milliseconds(1000), "the printer is out of paper"},
    {"media-needed", kOutOfPaper, std::chrono::milliseconds(1000), "the printer is out of paper"},
    {"offline", kDeviceTimeout, std::chrono::milliseconds(1000), "the printer is offline"},
    {"timed-out", kDeviceTimeout, std::chrono::milliseconds(1000), "the printer does not answer"},
    {"connecting-to-device", kDeviceTimeout, std::chrono::milliseconds(10000),
     "the printer cannot be reached"},
};

constexpr const char* kServerSilent = "the print server does not answer";

const ReasonMessage* FaultReason(const std::vector<std::string>& reasons) {
  for (const ReasonMessage& entry : kReasonMessages) {
    for (const std::string& reason : reasons) {
      if (std::string_view(reason).starts_with(entry.reason)) return &entry;
    }
  }
  return nullptr;
}

std::vector<std::string> Keywords(ipp_t* response, const char* name) {
  std::vector<std::string> keywords;
  ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_KEYWORD);
  for (int i = 0; attribute != nullptr && i < ippGetCount(attribute); ++i) {
    if (const char* value = ippGetString(attribute, i, nullptr)) keywords.emplace_back(value);
  }
  return keywords;
}

bool Contains(const std::vector<std::string>& keywords, std::string_view keyword) {
  for (const std::string& value : keywords) {
    if (value == keyword) return true;
  }
  return false;
}

// The print server as a user would name it: a host and port, or a local socket's path.
std::string ServerName() {
  const char* server = cupsServer();
  if (server != nullptr && server[0] == '/') return server;
  return std::string(server != nullptr ? server : "localhost") + ":" + std::to_string(ippPort());
}

// What the scheduler says about one job and its printer.
struct JobStatus {
  int jobState = 0;
  std::vector<std::string> jobReasons;
  int printerState = 0;
  std::vector<std::string> printerReasons;
};

class CupsPrinterSink final : public PrinterSink {
 public:
  CupsPrinterSink(std::string queue, PrinterDocument document, Host* host, PrintServerWaits waits)
      : queue_(std::move(queue)), document_(document), host_(host), waits_(std::move(waits)) {}
  ~CupsPrinterSink() override { AbandonJob(); }
  CupsPrinterSink(const CupsPrinterSink&) = delete;
  CupsPrinterSink& operator=(const CupsPrinterSink&) = delete;

  void Write(std::string_view bytes) override;
  void EndJob() override;
  void AbandonJob() noexcept override;

  // The whole job for a document that is a PDF already.
  void PrintDocument(const std::string& title, const std::function<std::string(PaperSize)>& render);

 private:
  void StartJob();
  void StartDocument(const char* format);
  void SendData(std::string_view bytes);
  // The PDF as the job's document ("" could not be made: "Device fault").
  void SendPdf(const std::string& pdf);
  // Closes the document and waits for the job's outcome.
  void FinishJob();
  void AwaitOutcome();
  bool Query(JobStatus& status);
  // The server's response to the request (deleted), or null.
  ipp_t* Ask(ipp_t* request);
  static ssize_t ReadResponse(void* sink, ipp_uchar_t* buffer, size_t length);
  std::string PrinterUri() const;
  // A connection to the server whose waits give way to the host (connecting too, in short
  // steps); null when there is none.
  http_t* Connect();
  // libcups's question after kPrintServerLook of silence: 1 to wait on, 0 to give up.
  static int KeepWaiting(http_t* http, void* sink);
  bool KeepWaiting() noexcept;
  // What the host threw while libcups waited, thrown now that libcups has returned.
  void ThrowIfEnding();
  // A failure of the connection itself: a timeout, or a fault.
  [[noreturn]] void FailConnection();
  // The server stayed silent (or the host ends the run).
  bool ConnectionTimedOut() const;
  // Drops the job and throws the message; its detail names the printer, when known, and why.
  [[noreturn]] void Fail(const char* message, const std::string& reason);
  // The scheduler's own words for the last request that failed, or its silence.
  [[noreturn]] void FailRequest(const char* message);

  std::string queue_;
  PrinterDocument document_;
  Host* host_ = nullptr;
  PrintServerWaits waits_;
  // The server's present silence, from libcups's questions: when it began, when libcups last
  // asked (a later question more than two looks on begins a new silence), whether it was said.
  Clock::time_point silentSince_{};
  Clock::time_point lastAsked_{};
  bool silenceSaid_ = false;
  bool gaveUp_ = false;    // on a silent server
  bool givingUp_ = false;  // the job is being dropped: no host, a short wait
  std::exception_ptr ending_;
  std::string jobTitle_ = "Quillmark report";
  std::string printerName_;
  http_t* http_ = nullptr;
  int jobId_ = 0;
  bool documentOpen_ = false;
  // A PDF job: the report so far, and the paper it will be laid out on.
  std::string report_;
  PaperSize paper_;
};

// The destination's default media: the user's media option for it (lpoptions), else the
// printer's media-default; the system's paper when neither names a size. (libcups's
// cupsGetDestMediaDefault reads only the option and falls back to Letter.)
PaperSize DefaultMedia(http_t* http, cups_dest_t* dest) {
  PaperSize paper = SystemPaperSize();
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (info == nullptr) return paper;
  const char* media = cupsGetOption("media", dest->num_options, dest->options);
  if (media == nullptr) {
    if (ipp_attribute_t* fallback = cupsFindDestDefault(http, dest, info, "media")) {
      media = ippGetString(fallback, 0, nullptr);
    }
  }
  cups_size_t size{};
  if (media != nullptr && cupsGetDestMediaByName(http, dest, info, media, 0, &size) != 0 &&
      size.width > 0 && size.length > 0) {
    // Hundredths of a millimetre.
    paper = {size.width * 72.0 / 2540.0, size.length * 72.0 / 2540.0};
  } else if (pwg_media_t* known = media != nullptr ? pwgMediaForPWG(media) : nullptr) {
    paper = {known->width * 72.0 / 2540.0, known->length * 72.0 / 2540.0};
  }
  cupsFreeDestInfo(info);
  return paper;
}

std::string CupsPrinterSink::PrinterUri() const {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", printerName_.c_str());
  return uri;
}

bool CupsPrinterSink::ConnectionTimedOut() const { return ending_ || gaveUp_; }

void CupsPrinterSink::FailConnection() {
  if (ConnectionTimedOut() || (http_ != nullptr && httpError(http_) == ETIMEDOUT)) {
    Fail(kDeviceTimeout, kServerSilent);
  }
  Fail(kDeviceFault, "the connection to the print server failed");
}

int CupsPrinterSink::KeepWaiting(http_t* /*http*/, void* sink) {
  return static_cast<CupsPrinterSink*>(sink)->KeepWaiting() ? 1 : 0;
}

bool CupsPrinterSink::KeepWaiting() noexcept {
  const Clock::time_point now = Clock::now();
  if (now - lastAsked_ > 2 * kPrintServerLook) silentSince_ = now - kPrintServerLook;
  lastAsked_ = now;
  if (givingUp_) return now - silentSince_ < kDroppingWait;
  if (host_ != nullptr && !ending_) {
    // libcups is C: what the host throws waits here until libcups has returned.
    try {
      host_->WaitForDevice(-1, std::chrono::milliseconds(0));
    } catch (...) {
      ending_ = std::current_exception();
    }
  }
  if (ending_) return false;
  if (!silenceSaid_ && waits_.notice && now - silentSince_ >= waits_.noticeAfter) {
    silenceSaid_ = true;
    try {
      waits_.notice("waiting for the print server at " + ServerName() + " to answer");
    } catch (...) {
    }
  }
  gaveUp_ = now - silentSince_ >= waits_.giveUpAfter;
  return !gaveUp_;
}

void CupsPrinterSink::ThrowIfEnding() {
  if (!ending_) return;
  const std::exception_ptr ending = std::exchange(ending_, nullptr);
  // The run ends: the job, if the server ever took it, is left to the scheduler, as asking a
  // silent server to cancel it would be one more wait.
  jobId_ = 0;
  AbandonJob();
  std::rethrow_exception(ending);
}

http_t* CupsPrinterSink::Connect() {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kConnectMilliseconds);
  int step = givingUp_ ? static_cast<int>(std::chrono::milliseconds(kDroppingWait).count())
                       : static_cast<int>(kPrintServerLook.count());
  while (true) {
    if (http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, step, nullptr)) {
      httpSetTimeout(http, std::chrono::duration<double>(kPrintServerLook).count(),
                     &CupsPrinterSink::KeepWaiting, this);
      return http;
    }
    if (errno != ETIMEDOUT || givingUp_ || Clock::now() >= deadline) return nullptr;
    if (host_ != nullptr) host_->WaitForDevice(-1, std::chrono::milliseconds(0));
    step = std::min(step * 2, kLongestConnectStepMilliseconds);
  }
}

void CupsPrinterSink::Fail(const char* message, const std::string& reason) {
  ThrowIfEnding();
  AbandonJob();
  const std::string& printer = printerName_.empty() ? queue_ : printerName_;
  throw RunError(
      message, (printer.empty() ? "cannot print: " : "cannot print to " + printer + ": ") + reason);
}

void CupsPrinterSink::FailRequest(const char* message) {
  if (ConnectionTimedOut()) Fail(kDeviceTimeout, kServerSilent);
  const char* words = cupsLastErrorString();
  Fail(message, std::string("the print server refused the job") +
                    (words != nullptr && *words != 0 ? std::string(": ") + words : ""));
}

void CupsPrinterSink::StartJob() {
  silenceSaid_ = false;
  gaveUp_ = false;
  printerName_.clear();
  http_ = Connect();
  if (http_ == nullptr) {
    const bool timedOut = errno == ETIMEDOUT;
    Fail(timedOut ? kDeviceTimeout : kDeviceUnavailable,
         timedOut ? kServerSilent : "the print server is not running");
  }
  // The server answers first: for a queue it does not know, cupsGetNamedDest goes on to look
  // for one through a connection of libcups's own, whose waits nothing can end.
  ippDelete(cupsDoRequest(http_, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  if (ConnectionTimedOut()) Fail(kDeviceTimeout, kServerSilent);
  cups_dest_t* dest = cupsGetNamedDest(http_, queue_.empty() ? nullptr : queue_.c_str(), nullptr);
  if (dest == nullptr && ConnectionTimedOut()) Fail(kDeviceTimeout, kServerSilent);
  if (dest == nullptr) {
    Fail(kDeviceUnavailable, queue_.empty() ? "no default printer is set" : "no such printer");
  }
  printerName_ = dest->name;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const bool rejects = accepting != nullptr && std::strcmp(accepting, "false") == 0;
  const bool refuses = rejects || (state != nullptr && std::atoi(state) == kPrinterStopped);
  if (!refuses && document_ == PrinterDocument::Pdf) paper_ = DefaultMedia(http_, dest);
  cupsFreeDests(1, dest);
  if (refuses) {
    Fail(kDeviceUnavailable,
         rejects ? "the printer is not accepting jobs" : "the printer is stopped");
  }
  // The media asked for had no answer.
  if (ConnectionTimedOut()) Fail(kDeviceTimeout, kServerSilent);

  jobId_ = cupsCreateJob(http_, printerName_.c_str(), jobTitle_.c_str(), 0, nullptr);
  if (jobId_ == 0) FailRequest(MessageForStatus(cupsLastError()));
  if (document_ == PrinterDocument::Raw) StartDocument(CUPS_FORMAT_RAW);
}

void CupsPrinterSink::StartDocument(const char* format) {
  if (cupsStartDocument(http_, printerName_.c_str(), jobId_, "report", format, 1) !=
      HTTP_STATUS_CONTINUE) {
    FailConnection();
  }
  documentOpen_ = true;
}

void CupsPrinterSink::SendData(std::string_view bytes) {
  if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
    FailConnection();
  }
}

void CupsPrinterSink::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  SigpipeGuard guard;
  if (jobId_ == 0) StartJob();
  if (document_ == PrinterDocument::Pdf) {
    report_.append(bytes);
  } else {
    SendData(bytes);
  }
}

void CupsPrinterSink::EndJob() {
  if (jobId_ == 0) return;
  SigpipeGuard guard;
  if (document_ == PrinterDocument::Pdf) {
    const std::string pdf = RenderReportPdf(report_, paper_);
    report_.clear();
    SendPdf(pdf);
  }
  FinishJob();
}

void CupsPrinterSink::PrintDocument(const std::string& title,
                                    const std::function<std::string(PaperSize)>& render) {
  SigpipeGuard guard;
  jobTitle_ = title;
  StartJob();
  SendPdf(render(paper_));
  FinishJob();
}

void CupsPrinterSink::SendPdf(const std::string& pdf) {
  if (pdf.empty()) Fail(kDeviceFault, "the PDF could not be made");
  StartDocument(CUPS_FORMAT_PDF);
  SendData(pdf);
}

void CupsPrinterSink::FinishJob() {
  documentOpen_ = false;
  const ipp_status_t status = cupsFinishDocument(http_, printerName_.c_str());
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
    FailRequest(MessageForStatus(status));
  }
  AwaitOutcome();
  jobId_ = 0;
  httpClose(http_);
  http_ = nullptr;
}

// libcups's cupsDoRequest reads a response's IPP body waiting at most one look for each part
// of it, without asking KeepWaiting: a server that pauses between a response's header and its
// body (a loaded one, or one far away) fails the request. The status polls read the body
// through httpRead2, whose waits ask KeepWaiting as every other wait does.
ipp_t* CupsPrinterSink::Ask(ipp_t* request) {
  http_status_t status = cupsSendRequest(http_, request, "/", ippLength(request));
  if (status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK) {
    int attempts = 0;  // as cupsGetResponse: a few interim answers at most
    do {
      status = httpUpdate(http_);
    } while (status == HTTP_STATUS_CONTINUE && ++attempts < 4);
  }
  if (status != HTTP_STATUS_OK) {
    httpFlush(http_);
    if (status == HTTP_STATUS_ERROR) {
      ippDelete(request);
      return nullptr;
    }
    // Authentication, an upgrade to encryption, a refusal: libcups's own round.
    return cupsDoRequest(http_, request, "/");
  }
  ippDelete(request);
  ipp_t* response = ippNew();
  for (ipp_state_t state = IPP_STATE_IDLE; state != IPP_STATE_DATA;) {
    state = ippReadIO(this, &CupsPrinterSink::ReadResponse, 1, nullptr, response);
    if (state == IPP_STATE_ERROR) {
      ippDelete(response);
      httpFlush(http_);
      return nullptr;
    }
  }
  return response;
}

ssize_t CupsPrinterSink::ReadResponse(void* sink, ipp_uchar_t* buffer, size_t length) {
  http_t* http = static_cast<CupsPrinterSink*>(sink)->http_;
  size_t done = 0;
  while (done < length) {
    const ssize_t read = httpRead2(http, reinterpret_cast<char*>(buffer) + done, length - done);
    if (read <= 0) break;
    done += static_cast<size_t>(read);
  }
  return static_cast<ssize_t>(done);
}

bool CupsPrinterSink::Query(JobStatus& status) {
  const std::string printerUri = PrinterUri();

  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId_);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  static const char* const kJobAttributes[] = {"job-state", "job-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                kJobAttributes);
  ipp_t* response = Ask(request);
  if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(response);
    return false;
  }
  status.jobState = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
  status.jobReasons = Keywords(response, "job-state-reasons");
  ippDelete(response);

  request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.c_str());
  static const char* const kPrinterAttributes[] = {"printer-state", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                kPrinterAttributes);
  response = Ask(request);
  if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(response);
    return false;
  }
  status.printerState = ippGetInteger(ippFindAttribute(response, "printer-state", IPP_TAG_ENUM), 0);
  status.printerReasons = Keywords(response, "printer-state-reasons");
  ippDelete(response);
  return true;
}

// Watches the job until it is done. A job that the scheduler gives up on, holds after a failed
// attempt, or keeps waiting on a printer that stopped meanwhile has failed; so has one that
// prints while the printer shows a fault reason for that reason's grace time. A job queued
// behind another one is left to the scheduler at once.
void CupsPrinterSink::AwaitOutcome() {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kCupsJobWaitSeconds);
  auto poll = kFirstPoll;
  const ReasonMessage* reasonSeen = nullptr;
  Clock::time_point reasonSince{};
  JobStatus status;
  while (true) {
    if (!Query(status)) FailConnection();
    ThrowIfEnding();
    const ReasonMessage* fault = FaultReason(status.printerReasons);
    const char* failure = fault != nullptr ? fault->message : kDeviceFault;
    auto because = [&](const char* otherwise) {
      return fault != nullptr ? fault->words : otherwise;
    };

    if (status.jobState == kJobCompleted) return;
    if (status.jobState == kJobHeld) {
      if (Contains(status.jobReasons, "job-hold-until-specified")) return;  // held on purpose
      Fail(failure, because("the printer failed the job"));
    }
    if (status.jobState == kJobPending) {
      if (status.printerState == kPrinterStopped) Fail(failure, because("the printer stopped"));
      // Queued behind another job: what the printer shows now is that job's.
      if (status.printerState == kPrinterProcessing) return;
    }
    if (status.jobState > kJobProcessing) {  // stopped, cancelled or aborted
      Fail(failure, because("the job was stopped before it was printed"));
    }

    if (status.jobState == kJobProcessing && fault != nullptr) {
      if (fault != reasonSeen) {
        reasonSeen = fault;
        reasonSince = Clock::now();
      } else if (Clock::now() - reasonSince >= fault->grace) {
        Fail(fault->message, fault->words);
      }
    } else {
      reasonSeen = nullptr;
    }

    if (Clock::now() >= deadline) return;  // still under way: the scheduler has it
    if (host_ == nullptr) {
      std::this_thread::sleep_for(poll);
    } else {
      try {
        if (!host_->WaitForDevice(-1, poll)) std::this_thread::sleep_for(poll);
      } catch (...) {
        jobId_ = 0;  // the run ends, but the job was sent whole: the scheduler keeps it
        throw;
      }
    }
    poll = std::min(poll * 2, kLongestPoll);
  }
}

void CupsPrinterSink::AbandonJob() noexcept {
  SigpipeGuard guard;
  if (http_ != nullptr) {
    httpClose(http_);  // drops a document still being sent
    http_ = nullptr;
  }
  documentOpen_ = false;
  report_.clear();
  if (jobId_ == 0) return;
  // A short wait of its own, which no host ends: the run may be ending already.
  givingUp_ = true;
  if (http_t* http = Connect()) {
    cupsCancelJob2(http, printerName_.c_str(), jobId_, 0);
    httpClose(http);
  }
  givingUp_ = false;
  jobId_ = 0;
}

}  // namespace

std::unique_ptr<PrinterSink> MakeCupsPrinterSink(std::string queue, PrinterDocument document,
                                                 Host* host, PrintServerWaits waits) {
  return std::make_unique<CupsPrinterSink>(std::move(queue), document, host, std::move(waits));
}

void PrintPdfDocument(const std::string& queue, const std::string& title,
                      const std::function<std::string(PaperSize)>& render,
                      const PrintServerNotice& notice) {
  PrintServerWaits waits;
  waits.notice = notice;
  CupsPrinterSink(queue, PrinterDocument::Pdf, nullptr, std::move(waits))
      .PrintDocument(title, render);
}

}  // namespace qm
