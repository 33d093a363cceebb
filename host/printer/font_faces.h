// The fonts of the PDFs we draw (the printed report, the wall calendar): a fontconfig name
// turned into a cairo font face. Drawing and measuring with it are left to the callers.
#pragma once

#include <cairo.h>

namespace qm {

// The face for a fontconfig name ("DejaVu Sans Mono", "DejaVu Sans:bold"), or, where fontconfig
// lacks that font, its nearest match in fallbackFamily ("monospace", "sans-serif"). The face is
// never released: callers make each one once and keep it for the process.
cairo_font_face_t* MatchFontFace(const char* name, const char* fallbackFamily);

}  // namespace qm
