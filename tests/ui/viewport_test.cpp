/*
 * Checks the zoom rules and uiViewport. effectiveZoom and clampZoom decide a usable scale; layout
 * turns a window size and zoom into a logical size, adding scroll bars when the result would be
 * below the minimum; logical maps window points to logical ones through bars and pan; thumb and
 * windowCursor give bar geometry and the way back to window coordinates.
 */
#include "ui/viewport.h"

#include <gtest/gtest.h>

namespace kelmor::ui {
namespace {

TEST(Viewport, ZoomRules) {
  // Zoom outside 0.5 to 4, zero included, counts as 1.
  EXPECT_EQ(effectiveZoom(0), 1);
  EXPECT_EQ(effectiveZoom(0.49), 1);
  EXPECT_EQ(effectiveZoom(4.01), 1);
  EXPECT_EQ(effectiveZoom(0.5), 0.5);
  EXPECT_EQ(effectiveZoom(4), 4);
  // clampZoom keeps the range and rounds to two decimals, half away from zero: 4.25→4, 0.35→0.5,
  // 1.125→1.13.
  EXPECT_EQ(clampZoom(4.25), 4);
  EXPECT_EQ(clampZoom(0.6 - 0.25), 0.5);
  EXPECT_DOUBLE_EQ(clampZoom(1.125), 1.13);   // half away from zero
  EXPECT_DOUBLE_EQ(clampZoom(1.2345), 1.23);
}

TEST(Viewport, LayoutFitsOrAddsBars) {
  uiViewport vp;
  auto [w, h] = vp.layout(1240, 790, 1);
  EXPECT_EQ(w, 1240);
  EXPECT_EQ(h, 790);
  EXPECT_EQ(vp.visibleW, 1240);
  EXPECT_FALSE(vp.barsShown());

  // 800×600 at zoom 1 is under the 960×640 minimum, so the logical size becomes 960×640 and
  // 12-pixel bars leave 788×588 visible.
  std::tie(w, h) = vp.layout(800, 600, 1);
  EXPECT_EQ(w, 960);
  EXPECT_EQ(h, 640);
  EXPECT_EQ(vp.visibleW, 788);
  EXPECT_EQ(vp.visibleH, 588);
  EXPECT_TRUE(vp.barsShown());

  std::tie(w, h) = vp.layout(2480, 1580, 2);
  EXPECT_EQ(w, 1240);
  EXPECT_EQ(h, 790);
  // 100000/0.5 exceeds the cap of 8192; height 0 is stored as 1, then raised to the 640 minimum.
  std::tie(w, h) = vp.layout(100000, 0, 0.5);  // capped; a zero height counts as 1
  EXPECT_EQ(w, 8192);
  EXPECT_EQ(h, 640);
  EXPECT_EQ(vp.h, 1);
}

TEST(Viewport, CursorOverBarsIsOutside) {
  uiViewport vp;
  vp.layout(800, 600, 1);
  EXPECT_EQ(vp.logical(10, 20), (std::pair<std::int64_t, std::int64_t>{10, 20}));
  // x 790 lies past the 788 visible pixels, on the vertical bar, so it maps to (-1,-1).
  EXPECT_EQ(vp.logical(790, 20), (std::pair<std::int64_t, std::int64_t>{-1, -1}));
  EXPECT_EQ(vp.logical(10, 590), (std::pair<std::int64_t, std::int64_t>{-1, -1}));
  vp.panX = 100;
  vp.panY = 30;
  // Fractions are truncated before pan is added: 10+100, 20+30.
  EXPECT_EQ(vp.logical(10.5, 20.9), (std::pair<std::int64_t, std::int64_t>{110, 50}));
  vp.panX = 1000;
  // Pan stops at the logical width minus the visible width: 960−788 = 172.
  vp.clampPan(960, 640);
  EXPECT_EQ(vp.panX, 960 - 788);
}

TEST(Viewport, ThumbAndLetterboxUndo) {
  uiViewport vp;
  vp.layout(800, 600, 1);
  // Axis 1 is horizontal: track 788, pan range 172, thumb length 788×788/960 ≈ 646.9.
  const PanThumb t = vp.thumb(1, 960, 640);
  EXPECT_EQ(t.track, 788);
  EXPECT_EQ(t.range, 172);
  EXPECT_DOUBLE_EQ(t.length, 788.0 * 788 / 960);
  EXPECT_EQ(t.position, 0);
  vp.panX = 172;
  EXPECT_DOUBLE_EQ(vp.thumb(1, 960, 640).position, 788 - t.length);
  // The engine letter-boxes 960 × 640 into 800 × 600 at scale 0.8333.
  const double s = 800.0 / 960;
  const auto [x, y] = vp.windowCursor(480, 320, 960, 640);
  EXPECT_DOUBLE_EQ(x, 480 * s);
  EXPECT_DOUBLE_EQ(y, 320 * s + (600 - 640 * s) / 2);
  uiViewport fresh;
  // Before any layout, windowCursor returns its input unchanged.
  EXPECT_EQ(fresh.windowCursor(5, 6, 960, 640), (std::pair<double, double>{5, 6}));
}

}  // namespace
}  // namespace kelmor::ui
