#include "fonts/cairo_face.h"

#include "fonts/font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kelmor::fonts {

namespace {

// What cairo's font face keeps alive and frees with its last reference. The
// face goes before the bytes it reads from.
struct Held {
  std::vector<std::byte> owned;        // a copy of bytes handed in
  std::shared_ptr<const void> owner;   // or what keeps them
  std::optional<Face> face;            // unsized: cairo sizes it as it draws
};

const cairo_user_data_key_t heldKey{};

}  // namespace

Result<CairoFace> CairoFace::Open(std::span<const std::byte> bytes, int loadFlags, std::shared_ptr<const void> owner) {
  auto held = std::make_unique<Held>();
  held->owner = std::move(owner);
  if (!held->owner && bytes.data() != Bytes().data()) {
    held->owned.assign(bytes.begin(), bytes.end());
    bytes = held->owned;
  }
  Result<Face> loaded = Face::Load(bytes);
  if (!loaded) {
    // Load's reason names the step: "freetype: …" to start, "font: …" to read.
    std::string_view reason = loaded.error().message();
    if (reason.starts_with("freetype")) return fail("cannot start FreeType");
    if (reason.starts_with("font: ")) reason.remove_prefix(6);
    return fail("not a font ({})", reason);
  }
  held->face.emplace(std::move(*loaded));
  FT_Face ft = held->face->Handle();
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, loadFlags);
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return fail("cairo cannot use it");
  }
  Held* raw = held.get();
  if (cairo_font_face_set_user_data(face, &heldKey, raw, [](void* p) { delete static_cast<Held*>(p); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return fail("cairo cannot use it");
  }
  held.release();
  CairoFace out;
  out.face_ = face;
  out.ft_ = ft;
  return out;
}

CairoFace::CairoFace(const CairoFace& other)
    : face_(other.face_ != nullptr ? cairo_font_face_reference(other.face_) : nullptr), ft_(other.ft_) {}

CairoFace& CairoFace::operator=(const CairoFace& other) {
  if (this != &other) {
    CairoFace copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CairoFace::CairoFace(CairoFace&& other) noexcept
    : face_(std::exchange(other.face_, nullptr)), ft_(std::exchange(other.ft_, nullptr)) {}

CairoFace& CairoFace::operator=(CairoFace&& other) noexcept {
  if (this != &other) {
    if (face_ != nullptr) cairo_font_face_destroy(face_);
    face_ = std::exchange(other.face_, nullptr);
    ft_ = std::exchange(other.ft_, nullptr);
  }
  return *this;
}

CairoFace::~CairoFace() {
  if (face_ != nullptr) cairo_font_face_destroy(face_);
}

}  // namespace kelmor::fonts
