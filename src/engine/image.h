// An image the engine draws into or from: a cairo ARGB32 surface (native
// endian, premultiplied alpha) held by a shared handle, so copies are cheap
// and see the same pixels. Use clone() for an independent copy. It is the
// canvas's surface, not a second picture type: the program's raster
// (base/image.h) crosses into it by FromRaster and back by ToRaster.
#pragma once

#include "base/error.h"
#include "base/image.h"
#include "engine/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace kelmor::engine {

class Image {
 public:
  Image() = default;                 // empty: width and height 0
  Image(int width, int height);      // transparent black; sizes below 1 count as 1

  // An image from straight-alpha RGBA bytes, row after row (4·w·h bytes).
  static Result<Image> FromRGBA(int width, int height, std::string_view rgba);
  // The same picture from the program's raster, whichever its alpha mode.
  static Result<Image> FromRaster(const kelmor::Image& raster);
  // The pixels as the program's raster, premultiplied as they are stored.
  kelmor::Image ToRaster() const;
  // Decodes a PNG file's bytes.
  static Result<Image> DecodePNG(std::string_view bytes);

  bool empty() const { return !surface_; }
  int width() const;
  int height() const;
  Size size() const { return {width(), height()}; }

  Color colorAt(int x, int y) const;    // straight alpha; transparent outside
  std::string rgba() const;           // straight-alpha RGBA bytes, row after row
  Result<std::string> EncodePNG() const;  // through the program's one PNG writer
  Image clone() const;
  void clear(Color c);

  // The underlying surface, for the engine's own drawing code.
  cairo_surface_t* surface() const { return surface_.get(); }
  explicit Image(cairo_surface_t* adopted);  // takes ownership of a surface reference

 private:
  std::shared_ptr<cairo_surface_t> surface_;
};

// How many pixels of two images differ by more than `tolerance` in any
// channel (straight alpha); images of different sizes differ everywhere.
struct ImageDiff {
  std::int64_t differing = 0;  // pixels outside the tolerance
  std::int64_t total = 0;      // pixels compared (the larger image's area)
  int maxDelta = 0;            // largest channel difference seen
};
ImageDiff CompareImages(const Image& a, const Image& b, int tolerance);

}  // namespace kelmor::engine
