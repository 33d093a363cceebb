// The progress display: the scale line on row 24 and the percentage and bar on row 25, redrawn
// from the two numbers on every call and never cleared.
#include "flow/progress.h"

#include <string>
#include <string_view>

namespace qm {

namespace {

constexpr std::string_view kScaleLine = "   %  1                       50                     100";
constexpr int64_t kBarCells = 50;
constexpr char kBarCharacter = '\xDF';  // 223, the upper half block

}  // namespace

ProgressFigures FiguresOfProgress(int32_t position, int32_t total) {
  if (total < 1) return {};
  return {int64_t{position} * 100 / total, int64_t{position} * kBarCells / total};
}

void ShowProgress(Machine& machine, ColourPair colours, int32_t position, int32_t total) {
  if (total < 1) return;  // no records walked: nothing to show, and nothing to divide by
  static const std::string fullBar(kBarCells, kBarCharacter);
  VideoPages& video = machine.video;
  video.SetColours(colours.foreground, colours.background);
  video.Locate(24, 1);
  video.Write(kScaleLine);
  video.Locate(25, 1);

  // "##### ": the whole percentage right-aligned in five characters, then a blank; a wider
  // number (a position past the total) takes what it needs.
  char digits[24];
  const ProgressFigures figures = FiguresOfProgress(position, total);
  int64_t percent = figures.percentage;
  const bool negative = percent < 0;
  size_t start = sizeof digits;
  do {
    const int64_t digit = percent % 10;
    digits[--start] = static_cast<char>('0' + (negative ? -digit : digit));
    percent /= 10;
  } while (percent != 0);
  if (negative) digits[--start] = '-';
  const size_t width = sizeof digits - start;
  if (width < 5) video.Write(std::string_view("     ", 5 - width));
  video.Write(std::string_view(digits + start, width));
  video.Write(" ");

  const int64_t cells = figures.barCells;
  if (cells > 0) video.Write(std::string_view(fullBar).substr(0, static_cast<size_t>(cells)));
}

}  // namespace qm
