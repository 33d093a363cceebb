#include "platform/line_entry.h"

namespace qm {

namespace {
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr char kEscape = 27;
constexpr char kDelete = 127;  // Ctrl+Backspace: a control character, not a glyph
}  // namespace

std::string ReadTypedLine(VideoPages& video, Keyboard& keyboard) {
  const int row = video.CursorRow();
  const int startColumn = video.CursorColumn();
  const bool wasVisible = video.CursorVisible();
  std::string line;
  // Echo positions are computed from the start column, so the cursor never wraps to a new row.
  auto placeCursor = [&] {
    video.Locate(row, std::min(startColumn + static_cast<int>(line.size()), kScreenColumns),
                 true);
  };
  placeCursor();
  for (;;) {
    const std::string key = keyboard.Inkey();
    if (key.size() != 1) continue;  // no key, or a key without a character
    const char c = key[0];
    if (c == kEnter) break;
    if (c == kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      placeCursor();
      video.Write(" ");
      placeCursor();
    } else if (c == kEscape) {
      while (!line.empty()) {
        line.pop_back();
        placeCursor();
        video.Write(" ");
      }
      placeCursor();
    } else if (static_cast<unsigned char>(c) >= 32 && c != kDelete &&
               startColumn + static_cast<int>(line.size()) <= kScreenColumns) {
      placeCursor();
      video.Write(std::string_view(&c, 1));
      line.push_back(c);
      placeCursor();
    }
  }
  video.SetCursorVisible(wasVisible);
  return line;
}

}  // namespace qm
