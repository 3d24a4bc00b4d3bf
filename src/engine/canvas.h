// The surface every screen draws on: a cairo context over an Image. Shapes
// are anti-aliased; rectangles on whole pixels come out crisp. Text is
// placed glyph by glyph with the face's own advances, so what Face::width
// measured is exactly what is drawn.
#pragma once

#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/image.h"

#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace kelmor::engine {

enum class Filter { Nearest, Bilinear };

// How the ends and corners of a stroke are shaped; the default is butt ends
// and mitred corners.
struct StrokeStyle {
  bool squareCaps = false;  // ends reach half the width past the end points
  bool bevelJoins = false;  // corners cut off flat
};

class Canvas {
 public:
  explicit Canvas(Image target);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const Image& target() const { return target_; }
  int width() const { return target_.width(); }
  int height() const { return target_.height(); }

  void clear(Color c);                                          // every pixel, ignoring the clip
  void fillRect(double x, double y, double w, double h, Color c);  // nothing when w or h ≤ 0
  void strokeRect(double x, double y, double w, double h, double lineWidth, Color c);
  void line(double x0, double y0, double x1, double y1, double width, Color c);
  void circle(double cx, double cy, double r, Color c);         // filled disc

  // Paths: build with moveTo/lineTo/curveTo/close, then fillPath or strokePath;
  // either consumes the path.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void closePath();
  void fillPath(Color c);
  void strokePath(double width, Color c, StrokeStyle style = {});

  // Text with its top at y; returns the advance in whole pixels (rounded up).
  int text(const Face& face, std::string_view utf8, double x, double y, Color c);

  void image(const Image& img, double x, double y);  // 1:1 at (x, y)
  // The image through the transform (image pixels to canvas pixels), sampled
  // with the filter; pixels outside the image are transparent.
  void image(const Image& img, const Transform& t, Filter filter);

  void pushClipRect(double x, double y, double w, double h);  // intersect with a rectangle
  void popClipRect();

  // Raw pixels of a rectangle, for a widget that keeps what it drew when its
  // inputs did not change. All three work on target pixels; snapshot gives an
  // empty image (and the others nothing or false) unless the canvas draws
  // untransformed, through a clip of rectangles, and the rectangle lies on it.
  Image snapshot(int x, int y, int w, int h) const;
  bool samePixels(const Image& snap, int x, int y) const;  // the rectangle holds exactly these pixels
  void putPixels(const Image& snap, int x, int y);           // copied as they are, past the clip
  // Every pixel becomes the image's pixel over opaque black, past the clip,
  // as clear({0, 0, 0, 255}) and image(img, 0, 0) give; nothing unless the
  // image has the canvas's size.
  void putOverBlack(const Image& img);
  // The clip as rectangles (x, y, w, h each); empty when it is not rectangles.
  std::vector<double> clipRects() const;

  cairo_t* context() const { return cr_; }  // for the engine's own code

 private:
  Image target_;
  cairo_t* cr_ = nullptr;
};

}  // namespace kelmor::engine
