// The one way a run fails. Failures of the PC's services (a file that cannot be opened, a full
// disk, a printer out of paper) and the program's own fatal checks all throw a RunError carrying
// the run-time message; nothing catches it but the main loop, which reports it and ends the run.
// The screen shows the message alone; the detail, where the failure has one, names the file or
// the printer as well, for the error stream.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qm {

class RunError : public std::runtime_error {
 public:
  enum class Kind {
    // A run-time error: the main loop writes the message, then "Hit any key to return to
    // system", waits for a key and ends with exit status 1.
    Runtime,
    // A fault in a window description: the message has already been written on page 0; the
    // run ends at once without waiting.
    Window,
  };

  explicit RunError(const std::string& message, Kind kind = Kind::Runtime)
      : std::runtime_error(message), kind_(kind) {}
  // A run-time error that also says what failed, for the host to write once the screen is gone.
  RunError(const std::string& message, std::string detail)
      : std::runtime_error(message), kind_(Kind::Runtime), detail_(std::move(detail)) {}

  Kind kind() const { return kind_; }
  // The failure as the error stream says it: what failed and why, in UTF-8 ("Path not found:
  // C:\FAMILY\PAF", "cannot print: the print server is not running"); the message when nothing
  // more is known.
  std::string detail() const { return detail_.empty() ? what() : detail_; }

 private:
  Kind kind_;
  std::string detail_;
};

}  // namespace qm
