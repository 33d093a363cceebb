// Shows the visible video page on the curses screen: each cell's code page 437 glyph in its PC
// colours, and the cursor. It only reads the pages; when to present (throttling while work runs,
// always before a wait) is the host's decision. A terminal smaller than 80 x 25 gets a one-line
// notice instead, and the page returns whole once the terminal is large enough again.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace qm {

// The text in lines of at most width characters, broken at blanks (a word wider than a line is
// broken where the line ends): the notice that the terminal is too small, in as many lines as
// it takes.
std::vector<std::string> WrapToWidth(std::string_view text, int width);

class Presenter {
 public:
  // Needs the curses screen of an open TerminalSession. unicodeGlyphs: the terminal shows
  // UTF-8. Otherwise the boxes and shades are curses' line-drawing characters, a glyph the
  // locale's character set holds (a Latin-1 "é") is itself, and ASCII look-alikes stand in for
  // the rest.
  explicit Presenter(bool unicodeGlyphs);

  // Brings the terminal up to date with the visible page and the cursor; does nothing when
  // neither changed since the last call. Returns whether anything was sent.
  bool Present(const VideoPages& video);
  // The terminal changed size or may show something else: redraw everything next time.
  void Invalidate();

 private:
  enum class ColourMode { Sixteen, EightWithBold, Monochrome };

  void SetUpColours();
  void DrawCell(int row, int column, const Cell& cell);
  bool ShowSizeNotice();

  ColourMode colourMode_ = ColourMode::Monochrome;
  std::array<wchar_t, 256> glyphs_{};
  std::array<char, 256> lineDrawing_{};  // the line-drawing letter shown instead, or 0
  PageCells shown_{};
  bool redrawAll_ = true;
  bool noticeShown_ = false;
  uint64_t presentedVersion_ = 0;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  int cursorVisible_ = -1;
};

// The printable ASCII character that best stands for a code page 437 glyph.
char AsciiLookalike(uint8_t code);
// The VT100 line-drawing letter (curses' ACS, as in ACS_HLINE = 'q') that stands for a box or
// shade glyph without a UTF-8 terminal: double lines become single ones, every shade the
// checker board, the full block the block. 0 for every other code.
char LineDrawingLetter(uint8_t code);

}  // namespace qm
