// Starts and stops the private scheduler of the printer tests. As root, cupsd runs a backend
// whose mode gives no rights to group or others as root, so the test backend is made 0700; run
// by another user, cupsd runs everything as that user.
#include "tests/support/private_cupsd.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qm::testing {

namespace fs = std::filesystem;

namespace {

// Builds a whole CUPS configuration in a fresh temporary directory, runs cupsd on it as a child
// process and questions it over its unix socket. The constructor makes just the directory; Start
// fills it, forks and polls until a connection succeeds, so it must come before SetFault and
// ActiveJobs. Test and shell backend meet through files: SetFault writes faults/QUEUE, which the
// backend reads, and the backend appends to output/QUEUE, which Output reads. Start also points
// the test process's CUPS_SERVER at the socket. The destructor stops the child before it removes
// the directory.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A file that could not be opened leaves the stream failed too, so a missing directory also ends
  // here.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as "", so a queue that has received nothing gives empty
// output rather than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// X_OK is also granted on directories that may be searched, so the regular-file check is needed to
// turn down a directory named cupsd.
bool IsExecutable(const fs::path& path) {
  return !path.empty() && ::access(path.c_str(), X_OK) == 0 && fs::is_regular_file(path);
}

// A unix socket path must stay below about 100 bytes, so the directory goes to /tmp when the
// usual temporary directory lies deep.
fs::path MakeDirectory() {
  fs::path base = fs::temp_directory_path();
  if (base.string().size() > 60) base = "/tmp";
  // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards holds the
  // real path.
  std::string pattern = (base / "qm-cupsd-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory under " + base.string());
  }
  return pattern;
}

// Indexed by the numeric value of Fault, so the order must follow the enum, and the words must
// match the cases in the backend script. The empty word for None matches no case.
constexpr const char* kFaultWords[] = {"", "media-empty", "offline", "fail"};

}  // namespace

std::string PrivateCupsd::GenericPdfPrinterPpd() {
  for (const char* place : {"/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd",
                            "/usr/share/cups/model/Generic-PDF_Printer-PDF.ppd"}) {
    if (fs::is_regular_file(place)) return place;
  }
  return "";
}

std::string PrivateCupsd::FindCupsd() {
  // A program chosen this way is final: if it cannot be run the result is "", and neither the
  // usual places nor PATH are tried.
  if (const char* chosen = ::getenv("QUILLMARK_CUPSD"); chosen != nullptr && *chosen != 0) {
    return IsExecutable(chosen) ? chosen : "";
  }
  for (const char* place : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd", "/sbin/cupsd"}) {
    if (IsExecutable(place)) return place;
  }
  if (const char* path = ::getenv("PATH")) {
    std::istringstream directories(path);
    std::string directory;
    while (std::getline(directories, directory, ':')) {
      if (!directory.empty() && IsExecutable(fs::path(directory) / "cupsd")) {
        return (fs::path(directory) / "cupsd").string();
      }
    }
  }
  return "";
}

PrivateCupsd::PrivateCupsd(std::vector<Queue> queues, std::string defaultQueue)
    : queues_(std::move(queues)), defaultQueue_(std::move(defaultQueue)) {
  directory_ = MakeDirectory();
}

PrivateCupsd::~PrivateCupsd() {
  // pid_ is -1 before Start and after a start-up exit that Start has already collected. kill with
  // -1 would signal every process the user may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // The exit is awaited before the directory goes, as a scheduler still shutting down could
    // write into it.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

void PrivateCupsd::WriteConfiguration() {
  const std::string dir = directory_.string();
  for (const char* sub : {"bin/backend", "bin/daemon", "bin/filter", "spool", "tmp", "cache",
                          "state", "log", "ssl", "output", "faults", "ppd"}) {
    fs::create_directories(directory_ / sub);
  }
  // As root, cupsd runs only programs in directories that nobody else may write to, whatever
  // the umask made of them.
  for (const char* sub : {"bin", "bin/backend", "bin/daemon", "bin/filter"}) {
    fs::permissions(directory_ / sub,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
  }
  // cupsd starts every backend through its helper cups-exec, found beside the backends.
  const fs::path cupsExec = "/usr/lib/cups/daemon/cups-exec";
  // This throws when the link already exists, so WriteConfiguration, and with it Start, can run
  // only once for each object.
  fs::create_symlink(
      fs::exists(cupsExec) ? cupsExec : fs::path("/usr/libexec/cups/daemon/cups-exec"),
      directory_ / "bin/daemon/cups-exec");
  // The filters of a queue with a PPD are the system's, found in ServerBin/filter; the
  // conversions between them are read from the system's DataDir as usual.
  for (const char* filters : {"/usr/lib/cups/filter", "/usr/libexec/cups/filter"}) {
    std::error_code error;
    // A directory that is not there gives an empty range. A filter name already linked from the
    // first directory keeps that link, since the error of the second attempt is ignored.
    for (const auto& entry : fs::directory_iterator(filters, error)) {
      fs::create_symlink(entry.path(), directory_ / "bin/filter" / entry.path().filename(), error);
    }
  }

  // The Listen path must agree with socketPath(). PreserveJobFiles keeps the documents in the
  // spool after printing, which JobDocument relies on.
  WriteFile(directory_ / "cupsd.conf", "Listen " + dir +
                                           "/cups.sock\n"
                                           "LogLevel info\n"
                                           "WebInterface No\n"
                                           "Browsing No\n"
                                           "JobRetryInterval 300\n"
                                           "PreserveJobFiles Yes\n"
                                           "<Location />\n"
                                           "  Order allow,deny\n"
                                           "  Allow all\n"
                                           "</Location>\n");
  // These paths tie in with other methods: RequestRoot is where JobDocument looks, ServerBin is
  // the tree of links made above, and ErrorLog is what ErrorLog() and LogTail() read.
  WriteFile(directory_ / "cups-files.conf", "ServerRoot " + dir +
                                                "\n"
                                                "RequestRoot " +
                                                dir +
                                                "/spool\n"
                                                "TempDir " +
                                                dir +
                                                "/tmp\n"
                                                "CacheDir " +
                                                dir +
                                                "/cache\n"
                                                "StateDir " +
                                                dir +
                                                "/state\n"
                                                "ServerBin " +
                                                dir +
                                                "/bin\n"
                                                "ServerKeychain " +
                                                dir +
                                                "/ssl\n"
                                                "CreateSelfSignedCerts no\n"
                                                "Printcap " +
                                                dir +
                                                "/printcap\n"
                                                "ErrorLog " +
                                                dir +
                                                "/log/error_log\n"
                                                "AccessLog " +
                                                dir +
                                                "/log/access_log\n"
                                                "PageLog " +
                                                dir +
                                                "/log/page_log\n"
                                                "SystemGroup root\n");

  std::string printers;
  for (const Queue& queue : queues_) {
    // A defaultQueue_ that names none of the queues leaves them all as plain <Printer> blocks, so
    // the scheduler has no default.
    const bool isDefault = queue.name == defaultQueue_;
    printers += std::string(isDefault ? "<DefaultPrinter " : "<Printer ") + queue.name + ">\n";
    // cupsd takes the URI's scheme as the name of the backend program, so "capture" must stay the
    // file name of the script written below.
    printers += "DeviceURI capture:/" + queue.name + "\n";
    printers += std::string("State ") + (queue.stopped ? "Stopped" : "Idle") + "\n";
    printers += std::string("Accepting ") + (queue.accepting ? "Yes" : "No") + "\n";
    // cupsd finds a queue's PPD by name, as ppd/NAME.ppd under ServerRoot; a queue without that
    // file is raw.
    if (!queue.ppd.empty()) fs::copy_file(queue.ppd, directory_ / "ppd" / (queue.name + ".ppd"));
    printers += isDefault ? "</DefaultPrinter>\n" : "</Printer>\n";
  }
  WriteFile(directory_ / "printers.conf", printers);

  // The backend. Without arguments it lists its device; with them it takes the job from the
  // file argument (or standard input) and appends it to output/$PRINTER, unless a fault waits.
  const fs::path backend = directory_ / "bin/backend/capture";
  // The fault is read once, when a job starts, so a change does not touch a job already under way,
  // and it holds for later jobs until SetFault writes another word. A missing fault file matches
  // no case and the job is taken. exec puts sleep in the place of the shell, so a signal that
  // stops the backend ends the wait itself and leaves no stray child.
  WriteFile(
      backend,
      "#!/bin/sh\n"
      "dir='" +
          dir +
          "'\n"
          "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Test capture\"'; exit 0; fi\n"
          "case \"$(cat \"$dir/faults/$PRINTER\" 2>/dev/null)\" in\n"
          "  media-empty) echo 'STATE: +media-empty-error' >&2; exec sleep 120 ;;\n"
          "  offline) echo 'STATE: +offline-report' >&2; exec sleep 120 ;;\n"
          "  fail) echo 'ERROR: the test printer failed' >&2; exit 1 ;;\n"
          "esac\n"
          "if [ $# -ge 6 ]; then cat \"$6\"; else cat; fi >> \"$dir/output/$PRINTER\"\n");
  // The stream creates the script without execute rights, so cupsd could not run it before this
  // step.
  fs::permissions(backend, fs::perms::owner_all, fs::perm_options::replace);
}

// Trouble with cupsd itself comes back as a message, while a file that cannot be written during
// configuration throws.
std::string PrivateCupsd::Start(const std::string& cupsdProgram) {
  WriteConfiguration();
  // Where AppArmor runs, the distribution's profile for /usr/sbin/cupsd keeps it to the system's
  // own directories; a copy of the program under the private directory runs unconfined.
  std::string program = cupsdProgram;
  if (fs::exists("/sys/kernel/security/apparmor") || ::getenv("QUILLMARK_CUPSD_COPY") != nullptr) {
    const fs::path copy = directory_ / "bin/cupsd";
    std::error_code error;
    fs::copy_file(cupsdProgram, copy, error);
    // If the copy fails, the program is started from its own path instead.
    if (!error) program = copy.string();
  }
  // The strings are built before the fork, so the child needs no memory allocation before exec; in
  // a process with threads that could hang on a lock held by another thread.
  const std::string conf = (directory_ / "cupsd.conf").string();
  const std::string filesConf = (directory_ / "cups-files.conf").string();
  const std::string log = (directory_ / "log/cupsd.out").string();
  pid_ = ::fork();
  if (pid_ < 0) return "cannot fork";
  // The -f below keeps cupsd in the foreground, so pid_ is the scheduler itself, as the later
  // waitpid and kill calls require.
  if (pid_ == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
    }
    ::execl(program.c_str(), program.c_str(), "-f", "-c", conf.c_str(), "-s", filesConf.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }

  ::setenv("CUPS_SERVER", socketPath().c_str(), 1);
  ::unsetenv("LPDEST");
  ::unsetenv("PRINTER");
  cupsSetServer(nullptr);  // libcups reads CUPS_SERVER again

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // The child is collected here, so pid_ goes back to -1; the destructor would otherwise signal
    // a number that may by then belong to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return "cupsd ended at start-up:\n" + ReadFile(directory_ / "log/cupsd.out") + LogTail();
    }
    // The socket file alone does not show that cupsd answers, so readiness means a connection that
    // succeeds, with up to 1000 ms for each try.
    if (fs::exists(socketPath())) {
      if (http_t* http = httpConnect2(socketPath().c_str(), 0, nullptr, AF_UNSPEC,
                                      HTTP_ENCRYPTION_NEVER, 1, 1000, nullptr)) {
        httpClose(http);
        return "";
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The child may still be running at this point; pid_ is kept so that the destructor ends it.
  return "cupsd did not answer on " + socketPath() + "\n" + LogTail();
}

void PrivateCupsd::SetFault(const std::string& queue, Fault fault) {
  // Offline has the value 2 and so writes "offline". The file is truncated first, so a new word
  // replaces the old one, and None leaves it empty.
  WriteFile(directory_ / "faults" / queue, kFaultWords[static_cast<int>(fault)]);
}

std::string PrivateCupsd::Output(const std::string& queue) const {
  return ReadFile(directory_ / "output" / queue);
}

int PrivateCupsd::ActiveJobs(const std::string& queue) const {
  http_t* http = httpConnect2(socketPath().c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                              1000, nullptr);
  // -1 means that the scheduler could not be asked, as distinct from 0 for no active jobs;
  // cupsGetJobs2 returns -1 on failure as well.
  if (http == nullptr) return -1;
  cups_job_t* jobs = nullptr;
  // The 0 asks for the jobs of all users, not just those of the user running the test.
  const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return count;
}

fs::path PrivateCupsd::JobDocument(int job) const {
  char name[32];
  // Job 7 gives d00007-001: the job number padded to five digits, then the number of the document
  // within the job.
  std::snprintf(name, sizeof name, "d%05d-001", job);
  return directory_ / "spool" / name;
}

std::string PrivateCupsd::ErrorLog() const { return ReadFile(directory_ / "log/error_log"); }

std::string PrivateCupsd::LogTail() const {
  const std::string log = ReadFile(directory_ / "log/error_log");
  size_t start = log.size();
  // Each turn steps back to the previous line end. When the log ends in a newline, the first turn
  // finds just that one, so 20 turns leave the last 19 lines. The test for start > 0 keeps start -
  // 1 from wrapping round on an empty log.
  for (int lines = 0; lines < 20 && start > 0; ++lines) {
    start = log.rfind('\n', start - 1);
    if (start == std::string::npos) {
      start = 0;
      break;
    }
  }
  return log.substr(start);
}

void PrivateCupsd::Pause() const { ::kill(pid_, SIGSTOP); }

void PrivateCupsd::Resume() const { ::kill(pid_, SIGCONT); }

SilentPrintServer::SilentPrintServer() : directory_(MakeDirectory()) {
  socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = socketPath();
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket_, 64) != 0) {
    throw std::runtime_error("cannot listen on " + path + ": " + std::strerror(errno));
  }
  if (const char* server = std::getenv("CUPS_SERVER")) savedServer_ = server;
  ::setenv("CUPS_SERVER", path.c_str(), 1);
  cupsSetServer(nullptr);
}

SilentPrintServer::~SilentPrintServer() {
  ::close(socket_);
  if (savedServer_) {
    ::setenv("CUPS_SERVER", savedServer_->c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

}  // namespace qm::testing
