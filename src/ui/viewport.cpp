/*
 * Maps between window pixels and the zoomed logical screen. layout must run before the other
 * methods, because it stores the window size and zoom and derives the visible part that clampPan,
 * thumb, logical and barsShown read. windowCursor undoes the engine's letter-boxing so that
 * logical can then map a window position to logical pixels.
 */
#include "ui/viewport.h"

#include <algorithm>
#include <cmath>

namespace kelmor::ui {

// Any value outside 0.5 … 4, including the 0 stored for absent, falls back to 1.
double effectiveZoom(double stored) { return stored >= kMinZoom && stored <= kMaxZoom ? stored : 1; }

// For example, 1.234 becomes 123.4, rounds to 123 and gives 1.23.
double roundZoom(double value) { return std::round(value * 100) / 100; }

double clampZoom(double value) { return roundZoom(std::clamp(value, kMinZoom, kMaxZoom)); }

std::pair<std::int64_t, std::int64_t> uiViewport::layout(double outsideW, double outsideH, double zoomInEffect) {
  w = outsideW > 0 ? outsideW : 1;
  h = outsideH > 0 ? outsideH : 1;
  zoom = zoomInEffect;
  const auto side = [&](double outside, std::int64_t least) {
    // For example, a 1000-wide window at zoom 2 gives ceil(500) = 500, raised to 960, so the
    // screen overflows the window.
    return std::max(std::min(static_cast<std::int64_t>(std::ceil(outside / zoom)), kMaxLogical), least);
  };
  const std::int64_t logicalW = side(w, kMinLogicalW);
  const std::int64_t logicalH = side(h, kMinLogicalH);
  double shownW = w, shownH = h;
  // One zoomed pixel of slack keeps the ceil rounding alone from bringing in the bars.
  if (static_cast<double>(logicalW) * zoom > w + zoom || static_cast<double>(logicalH) * zoom > h + zoom) {
    // Both strips are reserved even when only one axis overflows.
    shownW = std::max(1.0, w - kPanBar);
    shownH = std::max(1.0, h - kPanBar);
  }
  visibleW = shownW / zoom;
  visibleH = shownH / zoom;
  // Resizing or zooming can shrink the pan range, so the pan is clamped again.
  clampPan(logicalW, logicalH);
  return {logicalW, logicalH};
}

void uiViewport::clampPan(std::int64_t logicalW, std::int64_t logicalH) {
  panX = std::clamp(panX, 0.0, std::max(0.0, static_cast<double>(logicalW) - visibleW));
  panY = std::clamp(panY, 0.0, std::max(0.0, static_cast<double>(logicalH) - visibleH));
}

PanThumb uiViewport::thumb(int axis, std::int64_t logicalW, std::int64_t logicalH) const {
  const double pan = axis == 1 ? panX : panY;
  const double visible = axis == 1 ? visibleW : visibleH;
  const double size = static_cast<double>(axis == 1 ? logicalW : logicalH);
  PanThumb t;
  t.track = visible * zoom;
  t.range = std::max(0.0, size - visible);
  // For example, visible 500 at zoom 2 gives a track of 1000, and a size of 2000 gives a thumb of
  // 250.
  t.length = std::min(t.track, std::max(kPanThumbMin, visible * t.track / size));
  // Maps the pan range 0 … range linearly onto 0 … track − length.
  t.position = t.range > 0 ? (t.track - t.length) * pan / t.range : 0;
  return t;
}

std::pair<double, double> uiViewport::windowCursor(double engineX, double engineY, std::int64_t logicalW,
                                                   std::int64_t logicalH) const {
  if (zoom == 0) return {engineX, engineY};
  const double lw = static_cast<double>(logicalW), lh = static_cast<double>(logicalH);
  // s fits the logical screen into the window while keeping its aspect, and the leftover is
  // centred. For example, a 1000×640 window over 960×640 gives s = 1 and an x offset of 20.
  const double s = std::min(w / lw, h / lh);
  return {engineX * s + (w - lw * s) / 2, engineY * s + (h - lh * s) / 2};
}

std::pair<std::int64_t, std::int64_t> uiViewport::logical(double windowX, double windowY) const {
  // Positions at or past the visible area lie in the reserved bar strips.
  if (windowX >= visibleW * zoom || windowY >= visibleH * zoom) return {-1, -1};
  return {static_cast<std::int64_t>(std::floor(windowX / zoom + panX)),
          static_cast<std::int64_t>(std::floor(windowY / zoom + panY))};
}

// True when layout reserved the bar strip, which leaves the zoomed visible area more than a pixel
// short of the window.
bool uiViewport::barsShown() const { return w - 1 > visibleW * zoom || visibleH * zoom < h - 1; }

}  // namespace kelmor::ui
