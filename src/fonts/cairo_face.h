// The one bridge between FreeType and cairo: a cairo font face drawing from
// a FreeType face of its own. The FreeType side (its library, the face and
// the font bytes) lives exactly as long as cairo holds the font face, which
// a PDF surface or a scaled font may do after its maker is gone; a library
// per face keeps faces on different threads apart.
#pragma once

#include "base/error.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;
typedef struct FT_FaceRec_* FT_Face;

namespace kelmor::fonts {

class CairoFace {
 public:
  // A face over the bytes, drawn with FreeType's load flags. The bytes are
  // used in place while `owner` lives (the face keeps it) or when they are
  // the embedded font; otherwise they are copied. The reason of a failure
  // reads "cannot start FreeType", "not a font (FreeType's message)" or
  // "cairo cannot use it".
  static Result<CairoFace> Open(std::span<const std::byte> bytes, int loadFlags,
                                std::shared_ptr<const void> owner = nullptr);

  CairoFace() = default;  // none
  CairoFace(const CairoFace& other);  // shares the face
  CairoFace& operator=(const CairoFace& other);
  CairoFace(CairoFace&& other) noexcept;
  CairoFace& operator=(CairoFace&& other) noexcept;
  ~CairoFace();

  bool valid() const { return face_ != nullptr; }
  cairo_font_face_t* face() const { return face_; }
  // The FreeType face cairo draws with, for size-independent facts
  // (character map, unscaled advances, tables). cairo sets its size while
  // it draws: measures at a size need a face of their own.
  FT_Face ftFace() const { return ft_; }

 private:
  cairo_font_face_t* face_ = nullptr;
  FT_Face ft_ = nullptr;
};

}  // namespace kelmor::fonts
