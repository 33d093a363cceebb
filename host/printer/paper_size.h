// The paper a printed report is laid out on: a size in PostScript points (1/72 inch), found by
// name or from the system's settings when the printer has none to give (a PDF file, or a CUPS
// destination that names no default media).
#pragma once

#include <optional>
#include <string_view>

namespace qm {

struct PaperSize {
  double width = 0;   // points
  double height = 0;  // points
};

inline constexpr PaperSize kA4Paper{595.276, 841.89};
inline constexpr PaperSize kLetterPaper{612, 792};

// The size of a paper name as libpaper and /etc/papersize write them ("a4", "Letter", "legal",
// "a5"), in any letter case; nothing for a name it does not know.
std::optional<PaperSize> PaperSizeNamed(std::string_view name);

// The system's paper, looked up as libpaper does: $PAPERSIZE, the file $PAPERCONF, then
// /etc/papersize; then the locale's paper (LC_PAPER); A4 when none of them says.
PaperSize SystemPaperSize();

}  // namespace qm
