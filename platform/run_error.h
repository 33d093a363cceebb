// The one way a run fails. Failures of the PC's services (a file that cannot be opened, a full
// disk, a printer out of paper) and the program's own fatal checks all throw a RunError carrying
// the run-time message; nothing catches it but the main loop, which reports it and ends the run.
#pragma once

#include <stdexcept>
#include <string>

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

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace qm
