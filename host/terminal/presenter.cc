// Colours: PC colour n is curses colour {0,4,2,6,1,5,3,7}[n & 7], plus 8 when bright. With
// 16 colours each (foreground, background) pair has a colour pair of its own; with 8 colours the
// bright foregrounds use A_BOLD, which terminals show bright; without colours, reverse video
// stands for a coloured background.
#include "host/terminal/presenter.h"

#include <curses.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/code_page_437.h"

namespace qm {

namespace {

constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short CursesColour(int pcColour, bool sixteen) {
  return static_cast<short>(kCursesColour[pcColour & 7] + (sixteen && pcColour >= 8 ? 8 : 0));
}

// Colour pair numbers. With 16 colours: 1 + foreground * 8 + background. With 8 colours:
// foreground * 8 + background, bright foregrounds sharing their dark colour's pair; pair 0 cannot
// be set, so black on black has no pair (see DrawCell).
short PairNumber(int foreground, int background, bool sixteen) {
  return static_cast<short>(sixteen ? 1 + foreground * 8 + background
                                    : (foreground & 7) * 8 + background);
}

// ASCII look-alikes, code by code: 0-31, 32-127, 128-255.
constexpr std::string_view kLookalikes =
    " oo****.#o#mfdd*><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"
    ".:#|++++++|+++++++++-++++++++=+++++++++++++#_||\""
    "aBGpSsutFOOd8oen=+><()/~o..vn2# ";

// Line-drawing letters for the shades, lines, corners, tees and crossings, codes 176-219:
// "a" checker board, "q" and "x" lines, "l k m j" corners, "t u v w" tees, "n" crossing,
// "0" block.
constexpr std::string_view kLineDrawing = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl0";

// Whether the locale's character set writes the glyph as one character (a Latin-1 "é").
bool LocaleHolds(char32_t glyph) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return glyph >= 0xA0 && std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) == 1 &&
         wcwidth(static_cast<wchar_t>(glyph)) == 1;
}

}  // namespace

char AsciiLookalike(uint8_t code) { return kLookalikes[code]; }

char LineDrawingLetter(uint8_t code) {
  static_assert(kLineDrawing.size() == 219 - 176 + 1);
  return code >= 176 && code <= 219 ? kLineDrawing[code - 176] : '\0';
}

Presenter::Presenter(bool unicodeGlyphs) {
  static_assert(kLookalikes.size() == 256);
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    const bool usable = unicodeGlyphs ? glyph >= 0x20 && wcwidth(static_cast<wchar_t>(glyph)) == 1
                                      : glyph < 0x7F || LocaleHolds(glyph);
    glyphs_[code] = usable ? static_cast<wchar_t>(glyph)
                           : static_cast<wchar_t>(AsciiLookalike(static_cast<uint8_t>(code)));
    if (!unicodeGlyphs) lineDrawing_[code] = LineDrawingLetter(static_cast<uint8_t>(code));
  }
  SetUpColours();
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
}

void Presenter::SetUpColours() {
  if (!has_colors() || start_color() == ERR || COLORS < 8 || COLOR_PAIRS < 64) {
    colourMode_ = ColourMode::Monochrome;
    return;
  }
  const bool sixteen = COLORS >= 16 && COLOR_PAIRS > 128;
  colourMode_ = sixteen ? ColourMode::Sixteen : ColourMode::EightWithBold;
  const int foregroundCount = sixteen ? 16 : 8;
  for (int foreground = 0; foreground < foregroundCount; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      const short pair = PairNumber(foreground, background, sixteen);
      if (pair == 0) continue;
      ::init_pair(pair, CursesColour(foreground, sixteen), CursesColour(background, false));
    }
  }
  // Whatever lies outside the 80 x 25 page is blank in the PC's grey on black.
  bkgdset(static_cast<chtype>(COLOR_PAIR(PairNumber(7, 0, sixteen))) | ' ');
}

void Presenter::DrawCell(int row, int column, const Cell& cell) {
  wchar_t glyph = glyphs_[cell.character];
  char lineDrawing = lineDrawing_[cell.character];
  attr_t attributes = A_NORMAL;
  short pair = 0;
  switch (colourMode_) {
    case ColourMode::Sixteen:
      pair = PairNumber(cell.foreground, cell.background, true);
      break;
    case ColourMode::EightWithBold: {
      int foreground = cell.foreground & 7;
      const bool bright = cell.foreground >= 8;
      if (foreground == cell.background && !bright) {
        // A glyph in its own background colour shows nothing: a blank looks the same.
        glyph = L' ';
        lineDrawing = '\0';
        foreground = cell.background == 7 ? 0 : 7;
      } else if (foreground == 0 && cell.background == 0) {
        // Dark grey on black would need the pair that cannot be set; light grey is nearest.
        foreground = 7;
      } else if (bright) {
        attributes |= A_BOLD;
      }
      pair = PairNumber(foreground, cell.background, false);
      break;
    }
    case ColourMode::Monochrome:
      if (cell.background != 0) attributes |= A_REVERSE;
      if (cell.foreground >= 8) attributes |= A_BOLD;
      break;
  }
  if (lineDrawing != '\0') {
    mvwaddch(stdscr, row, column,
             NCURSES_ACS(lineDrawing) | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
    return;
  }
  const wchar_t text[2] = {glyph, L'\0'};
  cchar_t styled;
  setcchar(&styled, text, attributes, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &styled);
}

std::vector<std::string> WrapToWidth(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  const size_t limit = static_cast<size_t>(width);
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() <= limit) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // A word wider than the line is cut into pieces that fill it.
    while (word.size() > limit) {
      lines.emplace_back(word.substr(0, limit));
      word.remove_prefix(limit);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool Presenter::ShowSizeNotice() {
  if (noticeShown_) return false;
  noticeShown_ = true;
  redrawAll_ = true;
  erase();
  // The terminal may show again what it held at a larger size: the notice goes onto a cleared
  // screen.
  clearok(curscr, TRUE);
  const std::string notice = "Please make the terminal at least 80 x 25 (it is " +
                             std::to_string(COLS) + " x " + std::to_string(LINES) + ").";
  const std::vector<std::string> lines = WrapToWidth(notice, COLS);
  for (size_t row = 0; row < lines.size() && row < static_cast<size_t>(LINES); ++row) {
    mvaddnstr(static_cast<int>(row), 0, lines[row].c_str(), COLS);
  }
  curs_set(0);
  cursorVisible_ = -1;
  refresh();
  return true;
}

void Presenter::Invalidate() {
  redrawAll_ = true;
  noticeShown_ = false;
}

bool Presenter::Present(const VideoPages& video) {
  if (!redrawAll_ && !noticeShown_ && video.Version() == presentedVersion_) return false;
  presentedVersion_ = video.Version();
  if (LINES < kScreenRows || COLS < kScreenColumns) return ShowSizeNotice();
  if (noticeShown_) {
    noticeShown_ = false;
    redrawAll_ = true;
  }

  bool changed = false;
  if (redrawAll_) {
    erase();
    clearok(curscr, TRUE);
    changed = true;
  }
  const PageCells& page = video.Page(video.VisiblePage());
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int index = row * kScreenColumns + column;
      if (!redrawAll_ && page[index] == shown_[index]) continue;
      shown_[index] = page[index];
      DrawCell(row, column, page[index]);
      changed = true;
    }
  }
  redrawAll_ = false;

  const int visible = video.CursorVisible() ? 1 : 0;
  if (visible != cursorVisible_ || video.CursorRow() != cursorRow_ ||
      video.CursorColumn() != cursorColumn_) {
    changed = true;
  }
  if (!changed) return false;
  if (visible != cursorVisible_) curs_set(visible);
  cursorVisible_ = visible;
  cursorRow_ = video.CursorRow();
  cursorColumn_ = video.CursorColumn();
  move(cursorRow_ - 1, cursorColumn_ - 1);
  refresh();
  return true;
}

}  // namespace qm
