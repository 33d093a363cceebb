// A CUPS scheduler of a test's own: cupsd run in the foreground with its configuration, spool,
// cache, state, logs and socket all inside a fresh temporary directory, and CUPS_SERVER set to
// that socket for as long as it runs. Its queues are raw queues, or queues with a PPD whose jobs
// go through the system's CUPS filters, on a small shell backend that appends each job to
// output/QUEUE; a fault written to faults/QUEUE makes the backend misbehave instead, as a real
// printer would.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::testing {

class PrivateCupsd {
 public:
  struct Queue {
    std::string name;
    bool accepting = true;
    bool stopped = false;
    // A PPD file for the queue, as lpadmin -P would give it; "" for a raw queue.
    std::string ppd = "";
  };

  // The PPD of cups-filters' generic PDF printer (Letter by default), or "" when not installed.
  static std::string GenericPdfPrinterPpd();

  // What the backend does with the next jobs of a queue.
  enum class Fault {
    None,
    MediaEmpty,  // reports media-empty-error and waits for paper
    Offline,     // reports offline-report and waits for the printer
    Fails,       // gives up at once
  };

  // The cupsd program: $QUILLMARK_CUPSD, the usual sbin places, then $PATH; "" when none.
  static std::string FindCupsd();

  // defaultQueue "" leaves the scheduler without a default destination.
  PrivateCupsd(std::vector<Queue> queues, std::string defaultQueue);
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Writes the configuration, starts cupsd and waits until it answers on its socket. Returns
  // "" when it runs, else what went wrong (with the end of its error log). Where AppArmor is
  // present, or QUILLMARK_CUPSD_COPY is set, a copy of the program is run from the private
  // directory, out of reach of the distribution's profile for the system's cupsd.
  std::string Start(const std::string& cupsdProgram);

  const std::filesystem::path& directory() const { return directory_; }
  std::string socketPath() const { return (directory_ / "cups.sock").string(); }

  void SetFault(const std::string& queue, Fault fault);
  // The bytes the backend has received for the queue, all jobs in order.
  std::string Output(const std::string& queue) const;
  // The document of a job as the scheduler received it, before any filter (kept in the spool).
  std::filesystem::path JobDocument(int job) const;
  // Jobs of the queue that are pending, held or printing.
  int ActiveJobs(const std::string& queue) const;
  // The last lines of the scheduler's error log, for failure messages.
  std::string LogTail() const;
  // All of the scheduler's error log.
  std::string ErrorLog() const;
  // Stops the scheduler (SIGSTOP), as a hung one is: its socket takes connections and requests
  // and answers none. Resume() lets it go on.
  void Pause() const;
  void Resume() const;

 private:
  void WriteConfiguration();

  std::vector<Queue> queues_;
  std::string defaultQueue_;
  std::filesystem::path directory_;
  int pid_ = -1;
};

// A print server that takes connections and never answers, as a stopped scheduler or a remote
// one gone silent does: a socket listened on that nobody accepts from. CUPS_SERVER names it for
// as long as it lives, and is given back after.
class SilentPrintServer {
 public:
  SilentPrintServer();
  ~SilentPrintServer();
  SilentPrintServer(const SilentPrintServer&) = delete;
  SilentPrintServer& operator=(const SilentPrintServer&) = delete;

  std::string socketPath() const { return (directory_ / "cups.sock").string(); }

 private:
  std::filesystem::path directory_;
  int socket_ = -1;
  std::optional<std::string> savedServer_;
};

}  // namespace qm::testing
