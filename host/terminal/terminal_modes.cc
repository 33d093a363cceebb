// The modes found, the modes set, on standard input's terminal.
#include "host/terminal/terminal_modes.h"

#include <termios.h>
#include <unistd.h>

namespace qm {

namespace {

termios gOriginalModes;
// False until a read succeeds, so RestoreOriginalModes cannot apply a structure that was never
// filled.
bool gHaveOriginalModes = false;
termios gProgramModes;
bool gHaveProgramModes = false;

}  // namespace

void SaveOriginalModes() { gHaveOriginalModes = ::tcgetattr(STDIN_FILENO, &gOriginalModes) == 0; }

void RestoreOriginalModes() noexcept {
  // TCSANOW does not wait for pending output, so a stalled terminal cannot hold up a signal
  // handler here.
  if (gHaveOriginalModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &gOriginalModes);
}

bool SetProgramModes() {
  termios modes;
  gHaveProgramModes = false;
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
  modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN | ICANON | ECHO);
  modes.c_lflag |= ISIG;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  // VSUSP stays as the terminal has it: the suspend key stops the program as it stops any other
  // one, at once, also while a list is made and nothing reads the keys.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  gProgramModes = modes;
  gHaveProgramModes = true;
  return true;
}

void SetProgramModesAgain() {
  if (gHaveProgramModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gProgramModes);
}

void DiscardTypeAhead() noexcept { ::tcflush(STDIN_FILENO, TCIFLUSH); }

bool InTheForeground() { return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp(); }

}  // namespace qm
