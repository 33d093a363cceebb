// quillmark-sync, the calendar kept current on a CalDAV server: quillmark runs it in its place
// for "quillmark sync ..." (app/quillmark_main.cc), so that only this executable loads libcurl,
// libxml2 and libical. It hands sync the host's files, and turns Ctrl+C, a hang-up or a
// termination into a stop after the request under way, with every write the server took
// recorded; a second Ctrl+C ends it at once, which the state's journal survives too.
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/message_catalogs.h"
#include "host/files/posix_file_system.h"
#include "sync/dav_client.h"
#include "sync/sync_command.h"

namespace {

void RequestStop(int) { qm::gSyncStopRequested.store(true); }

void StopOnEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A server that closes the connection is an error of the request, not the end of the run.
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  qm::UseProgramMessageCatalogs(QUILLMARK_LOCALE_DIRECTORY);
  StopOnEndingSignals();
  // argv[1] is "sync", the command's name, as quillmark was given it. What sync says reaches
  // standard output whatever the status: a run that kept an event has still written others.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  qm::PosixFileSystem files;
  const int status = qm::RunSync(files, arguments, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "quillmark: standard output: cannot be written\n";
    return status != 0 ? status : 1;
  }
  return status;
}
