// The printer stream as CUPS jobs (the default destination, or --printer NAME): one job per
// report, created at the report's first byte and finished when the report ends. Its one
// document is either a PDF of the report (pdf_report.h) laid out on the destination's default
// media, rendered and sent when the report ends, which any printer of today takes; or the raw
// bytes, streamed as they are written, so that form feed (12) and DC2 (18) reach a character
// printer unchanged.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/printer/paper_size.h"
#include "host/printer/printer_document.h"
#include "platform/printer_port.h"

namespace qm {

// queue: a CUPS queue name, or "" for the default destination of the scheduler that
// CUPS_SERVER or the client configuration names.
//
// Failures throw RunError:
//   no scheduler, no default destination, unknown queue, queue not accepting jobs or stopped
//                                           "Device unavailable"  (at the first byte)
//   the printer reports media-empty or media-needed while the job prints
//                                           "Out of paper"        (at EndJob)
//   the printer reports offline, timed-out, or stays connecting-to-device
//                                           "Device timeout"      (at EndJob)
//   anything else: a refused request, a lost connection, a job that fails or is cancelled, a
//   PDF that cannot be made                 "Device fault"
// EndJob waits while the job is about to print or printing, up to kCupsJobWaitSeconds; a job
// still under way then, or queued behind another job, stays with the scheduler and counts as
// sent. A failed or abandoned job is cancelled. The host (when given) sleeps the waits between
// the looks at the job, and may end the run by throwing meanwhile (a signal, a hang-up): the job,
// sent whole, stays with the scheduler then.
inline constexpr int kCupsJobWaitSeconds = 30;

// What a wait on the print server says once it has lasted a few seconds, for a caller that has
// somewhere to say it ("waiting for the print server at localhost:631 to answer").
using PrintServerNotice = std::function<void(const std::string& what)>;

// Every request to the print server, the connection included, gives way at once to the host
// (when given): libcups asks every kPrintServerLook of silence whether to wait on, and the
// sink asks the host, whose ending signal or hang-up then ends the run (the job, when one was
// made, is left to the scheduler). A server silent for noticeAfter is said through notice; one
// silent for giveUpAfter (a stopped scheduler, a remote one gone away) is "Device timeout".
struct PrintServerWaits {
  std::chrono::milliseconds noticeAfter = std::chrono::seconds(3);
  std::chrono::milliseconds giveUpAfter = std::chrono::seconds(10);
  PrintServerNotice notice = {};
};
// Some of libcups's own reads (an answer's body after its header) wait only this long without
// asking, so it is no shorter than a loaded server's pause; an ending signal still takes effect
// within about a second (libcups's fixed wait for "100 Continue" is one second too).
inline constexpr std::chrono::milliseconds kPrintServerLook{500};

std::unique_ptr<PrinterSink> MakeCupsPrinterSink(std::string queue,
                                                 PrinterDocument document = PrinterDocument::Pdf,
                                                 Host* host = nullptr, PrintServerWaits waits = {});

// A document that is a PDF of its own (the wall calendar) as one job named title, with the
// failures above: render gets the destination's default media, as a report is laid out on,
// and returns the PDF ("" when it cannot be made: "Device fault").
void PrintPdfDocument(const std::string& queue, const std::string& title,
                      const std::function<std::string(PaperSize)>& render,
                      const PrintServerNotice& notice = {});

}  // namespace qm
