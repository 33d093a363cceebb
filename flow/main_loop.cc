// Placeholder until the menus land: a test screen of every glyph and colour pair.
#include "flow/main_loop.h"

#include <string>

#include "ui/key_input.h"

namespace qm {

int RunQuillmark(Machine& machine) {
  VideoPages& video = machine.video;
  video.SelectTextMode();
  video.SetColours(7, 0);
  video.ClearTextArea();
  for (int code = 0; code < 256; ++code) {
    video.Locate(2 + code / 32, 5 + (code % 32) * 2);
    video.Write(std::string(1, static_cast<char>(code)));
  }
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      video.Locate(12 + background, 5 + foreground * 4);
      video.SetColours(foreground, background);
      video.Write(" Ab ");
    }
  }
  video.SetColours(7, 0);
  video.Locate(22, 5);
  video.Write("Quillmark test screen - press any key");
  WaitKey(machine);
  return 0;
}

}  // namespace qm
