// The interface zoom: the logical screen the interface is drawn on, the part
// of it the window shows, and the two pan scrollbars over the window's
// right and bottom edges when the logical screen does not fit.
#pragma once

#include "ui/rect.h"

#include <cstdint>
#include <utility>

namespace kelmor::ui {

inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 4;
inline constexpr double kZoomStep = 0.25;                                        // one press of Ctrl +/-
inline constexpr double kZoomPresets[] = {0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4};     // buttons of the Settings tab
inline constexpr std::int64_t kMinLogicalW = 960, kMinLogicalH = 640;           // the logical screen is never smaller
inline constexpr std::int64_t kMaxLogical = 8192;                                // nor larger, on either axis
inline constexpr double kPanBar = 12;                                            // pan scrollbar thickness, window pixels
inline constexpr double kPanThumbMin = 18;                                       // shortest pan thumb

double effectiveZoom(double stored);  // the stored zoom when in 0.5 … 4, else 1 (absent is stored as 0)
double roundZoom(double value);       // to 1/100, half away from zero
double clampZoom(double value);       // into 0.5 … 4, then rounded

struct PanThumb {
  double length = 0;    // thumb length, window pixels
  double position = 0;  // thumb offset along the track, window pixels
  double track = 0;     // track length, window pixels
  double range = 0;     // pan range, logical pixels
};

struct uiViewport {
  double w = 0;                // window width given to Layout, at least 1
  double h = 0;                // window height given to Layout, at least 1
  double visibleW = 0;         // visible part of the logical screen, logical pixels
  double visibleH = 0;
  double zoom = 0;             // zoom in effect; 0 until the first Layout
  double panX = 0;             // logical x at the window's left edge
  double panY = 0;             // logical y at the window's top edge
  int dragAxis = 0;            // pan scrollbar dragged: 0 none, 1 horizontal, 2 vertical
  double thumbOffset = 0;      // cursor inside the dragged thumb, window pixels
  Rect slider;                 // zoom slider area of the last drawScaleSettings
  bool sliderDrag = false;     // the zoom slider is being dragged
  double sliderValue = 0;      // zoom shown while the slider is dragged

  // Stores the window size and zoom and returns the logical screen size;
  // the visible part leaves room for both bars when the screen does not fit.
  std::pair<std::int64_t, std::int64_t> layout(double outsideW, double outsideH, double zoomInEffect);
  // Keeps the pan inside 0 … max(0, logical − visible) on both axes.
  void clampPan(std::int64_t logicalW, std::int64_t logicalH);
  // Thumb of one bar (1 horizontal, 2 vertical) for a logical screen size.
  PanThumb thumb(int axis, std::int64_t logicalW, std::int64_t logicalH) const;
  // Window position of a cursor the engine reports letter-boxed into the
  // logical screen; unchanged before the first layout.
  std::pair<double, double> windowCursor(double engineX, double engineY, std::int64_t logicalW,
                                         std::int64_t logicalH) const;
  // Logical position of a window position, or (−1, −1) over the bars.
  std::pair<std::int64_t, std::int64_t> logical(double windowX, double windowY) const;
  bool barsShown() const;  // the scrollbars are painted
};

}  // namespace kelmor::ui
