// Fontconfig finds the font; cairo's FreeType backend makes the face from the match.
#include "host/printer/font_faces.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

namespace qm {

cairo_font_face_t* MatchFontFace(const char* name, const char* fallbackFamily) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fallbackFamily));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // cairo keeps its own reference to the pattern.
  cairo_font_face_t* face =
      cairo_ft_font_face_create_for_pattern(match != nullptr ? match : pattern);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return face;
}

}  // namespace qm
