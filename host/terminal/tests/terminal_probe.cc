// A small program on the terminal host for the terminal tests and the benchmark: a known screen
// (every glyph, every colour pair, the cursor), the keys it receives as KeyCodes, and the mouse
// as a menu reads it. Keys: F2 toggles the cursor, F3 draws on page 1 while page 0 stays
// visible, F4 shows page 1, F10 ends normally.
//   terminal_probe [--no-mouse] [--work N] [--stuck] [--terminate]
// With --work it runs N units of work (a progress line and OnWork each, with a key poll) and
// shows how long they took, then waits like a menu. With --stuck it shows the screen and then
// never polls again; with --terminate it dies through std::terminate.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "host/terminal/terminal_host.h"

namespace {

using qm::VideoPages;

constexpr int kKeyRow = 20;
constexpr int kMouseRow = 21;
constexpr int kStatusRow = 23;

// A key text as the program's KeyCode (little-endian, signed).
int KeyCodeOf(const std::string& key) {
  const auto low = static_cast<uint8_t>(key[0]);
  const auto high = key.size() > 1 ? static_cast<uint8_t>(key[1]) : uint8_t{0};
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

void WriteRow(VideoPages& video, int row, const std::string& text) {
  video.SetColours(7, 0);
  video.Locate(row, 1);
  std::string line = text.substr(0, qm::kScreenColumns);
  line.resize(qm::kScreenColumns - 1, ' ');  // column 80 stays as it is: no wrap
  video.Write(line);
}

void DrawTestScreen(VideoPages& video) {
  video.SetColours(7, 0);
  video.ClearTextArea();
  for (int code = 0; code < 256; ++code) {
    video.Locate(1 + code / 32, 1 + code % 32);
    video.Write(std::string(1, static_cast<char>(code)));
  }
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      video.SetColours(foreground, background);
      video.Locate(9 + background, 1 + foreground);
      video.Write("X");
    }
  }
  video.SetColours(7, 0);
  // The last cell of row 25 too, which terminals make awkward.
  video.Locate(25, 80);
  video.Write("Z");
}

// An exception that escapes a noexcept function ends the program through std::terminate.
void Throw() { throw std::logic_error("escaped"); }
void (*volatile gThrow)() = Throw;
void FailInsideNoexcept() noexcept { gThrow(); }

}  // namespace

int main(int argc, char** argv) {
  bool wantMouse = true;
  bool stuck = false;
  bool terminate = false;
  long work = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-mouse") == 0) wantMouse = false;
    if (std::strcmp(argv[i], "--work") == 0 && i + 1 < argc) work = std::atol(argv[++i]);
    if (std::strcmp(argv[i], "--stuck") == 0) stuck = true;
    if (std::strcmp(argv[i], "--terminate") == 0) terminate = true;
  }

  VideoPages video;
  // The terminal host alone, without the rest of a PC: no files, printer or clock.
  qm::TerminalHost host;
  qm::Keyboard keyboard(host);
  qm::MouseDriver mouse(host);
  host.Attach(video, keyboard, mouse);
  std::string error;
  if (!host.Start(wantMouse, error)) {
    std::cerr << "terminal_probe: " << error << "\n";
    return 2;
  }

  int status = 0;
  try {
    video.SelectTextMode();
    DrawTestScreen(video);
    int16_t ax = 0, bx = 0, cx = 0, dx = 0;
    mouse.Interrupt(ax, bx, cx, dx);
    const int mouseStatus = ax;

    if (work > 0) {
      const auto start = std::chrono::steady_clock::now();
      for (long unit = 1; unit <= work; ++unit) {
        video.Locate(24, 1);
        video.SetColours(2, 1);
        video.Write("Working " + std::to_string(unit) + " of " + std::to_string(work));
        host.OnWork();
        keyboard.Inkey();
      }
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      WriteRow(video, kStatusRow, "done in " + std::to_string(elapsed.count()) + " ms");
    }

    video.Locate(22, 5, true);
    if (stuck || terminate) {
      WriteRow(video, kMouseRow, "mouse");
      video.Locate(22, 5);
      keyboard.Inkey();  // presents the screen
      if (terminate) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);  // the abort is expected: leave no core file
        FailInsideNoexcept();
      }
      for (;;) ::pause();
    }
    std::deque<std::string> keys;
    long motionX = 0, motionY = 0;
    int leftClicks = 0, rightClicks = 0;
    bool leftWasDown = false, rightWasDown = false;
    bool firstRound = true;
    for (;;) {
      // As a menu pass does: motion, then the keyboard (where the host delivers input), then
      // the buttons.
      ax = 11;
      mouse.Interrupt(ax, bx, cx, dx);
      bool mouseChanged = cx != 0 || dx != 0;
      motionX += cx;
      motionY += dx;
      const std::string key = keyboard.Inkey();
      if (!key.empty()) {
        const int code = KeyCodeOf(key);
        if (code == 68 * 256) break;  // F10
        const int row = video.CursorRow(), column = video.CursorColumn();
        if (code == 60 * 256) video.SetCursorVisible(!video.CursorVisible());  // F2
        if (code == 61 * 256) {                                                // F3
          video.CopyPage(0, 1);
          video.SelectPages(1, 0);
          WriteRow(video, kStatusRow, "drawn on page 1");
        }
        if (code == 62 * 256) video.SelectPages(1, 1);  // F4
        keys.push_back(std::to_string(code));
        auto keyRow = [&] {
          std::string text = "keys:";
          for (const std::string& each : keys) text += " " + each;
          return text;
        };
        while (keyRow().size() > 78) keys.pop_front();  // the latest keys that fit
        WriteRow(video, kKeyRow, keyRow());
        video.Locate(row, column);
      }
      ax = 3;
      mouse.Interrupt(ax, bx, cx, dx);
      const bool leftDown = bx & 1, rightDown = bx & 2;
      if (leftDown && !leftWasDown) ++leftClicks;
      if (rightDown && !rightWasDown) ++rightClicks;
      mouseChanged = mouseChanged || leftDown != leftWasDown || rightDown != rightWasDown;
      leftWasDown = leftDown;
      rightWasDown = rightDown;
      if (mouseChanged || firstRound) {
        firstRound = false;
        const int row = video.CursorRow(), column = video.CursorColumn();
        WriteRow(video, kMouseRow,
                 "mouse " + std::to_string(mouseStatus) + " motion " + std::to_string(motionX) +
                     " " + std::to_string(motionY) + " clicks " + std::to_string(leftClicks) + " " +
                     std::to_string(rightClicks) + " at " + std::to_string(cx) + " " +
                     std::to_string(dx));
        video.Locate(row, column);
      }
    }
  } catch (const qm::TerminalShutdown& shutdown) {
    status = shutdown.exitStatus;
  }
  host.Stop();
  return status;
}
