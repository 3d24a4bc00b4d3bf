// Interface zoom: the engine's Layout and DrawFinalScreen, the logical
// cursor every widget reads, the zoom keys and the pan scrollbars. The
// Settings tab draws the zoom controls (settings/page.cpp).
#include "ui/ui.h"

#include "ui/theme.h"

#include <algorithm>
#include <fmt/format.h>

namespace kelmor::ui {

double UI::storedZoom() const { return effectiveZoom(project.UIScale); }

engine::Size UI::Layout(engine::Size outside) {
  // The logical size the viewport derives from the window and the stored zoom is kept in w and h,
  // which thumb and clampPan read on later ticks.
  const auto [lw, lh] = viewport.layout(outside.w, outside.h, storedZoom());
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return {w, h};
}

void UI::DrawFinalScreen(engine::Canvas& screen, const engine::Image& logical, const engine::Transform& t) {
  // A zoom of 0 leaves drawing to the engine's own final pass; cursor and updateUIScale treat 0
  // the same way and read the engine's cursor unchanged.
  if (viewport.zoom == 0) {
    engine::Game::DrawFinalScreen(screen, logical, t);
    return;
  }
  // sx and sy turn viewport units into screen pixels; the logical image is scaled by zoom times
  // that factor and shifted so the pan point lands at the top-left. With zoom 2, sx 1 and panX
  // 100, logical x 100 is drawn at screen x 0.
  const double sx = screen.width() / viewport.w, sy = screen.height() / viewport.h;
  const double z = viewport.zoom;
  screen.clear(themeBackground);
  screen.image(logical, engine::Transform{z * sx, z * sy, -viewport.panX * z * sx, -viewport.panY * z * sy},
               engine::Filter::Bilinear);
  if (!viewport.barsShown()) return;
  // right and bottom are where the zoomed visible area ends in viewport units; the header-coloured
  // strips beyond them hold the bars, each thumb 8 units thick and inset 2 from the strip's edge.
  const double right = viewport.visibleW * z, bottom = viewport.visibleH * z;
  const PanThumb vertical = viewport.thumb(2, w, h), horizontal = viewport.thumb(1, w, h);
  screen.fillRect(right * sx, 0, (viewport.w - right) * sx, viewport.h * sy, themeHeader);
  screen.fillRect((right + 2) * sx, vertical.position * sy, 8 * sx, vertical.length * sy, themeMuted);
  screen.fillRect(0, bottom * sy, right * sx, (viewport.h - bottom) * sy, themeHeader);
  screen.fillRect(horizontal.position * sx, (bottom + 2) * sy, horizontal.length * sx, 8 * sy, themeMuted);
}

// Zoomed, the window cursor is returned, which is what the pan bars and viewport.logical work in.
std::pair<double, double> UI::viewportCursor() const {
  const engine::Input& in = input();
  if (viewport.zoom == 0) return {in.cursor().x, in.cursor().y};
  return {in.windowCursor().x, in.windowCursor().y};
}

engine::Point UI::cursor() const {
  if (viewport.zoom == 0) return input().cursor();
  const auto [wx, wy] = viewportCursor();
  // The logical position is truncated to whole pixels for the widgets.
  const auto [x, y] = viewport.logical(wx, wy);
  return {static_cast<int>(x), static_cast<int>(y)};
}

void UI::setUIZoom(double value) {
  // The value is clamped first, so a step past either end that clamps to the stored zoom does
  // nothing.
  const double v = clampZoom(value);
  if (v == storedZoom()) return;
  // On a failed save the error is shown and the stored zoom, and so the layout, stays as it was.
  if (Status saved = changeProject([v](workspace::Project& p) { p.UIScale = v; }); !saved) {
    err(saved.error());
    return;
  }
  // Drags in progress end here, so none carries on across the new layout.
  cancelDrags();
}

void UI::cancelDrags() {
  // The chart and replay drags join here as their screens arrive.
  listScrollDrag = {};
  resizeColumn.reset();
}

bool UI::updateUIScale() {
  using engine::Key;
  const engine::Input& in = input();
  // Ctrl with = or keypad +, with - or keypad -, or with 0 steps the zoom or resets it to 1,
  // taking the tick's input.
  if (in.control()) {
    const double current = storedZoom();
    if (in.keyPressed(Key::Equal) || in.keyPressed(Key::KeypadAdd)) {
      setUIZoom(current + kZoomStep);
      return true;
    }
    if (in.keyPressed(Key::Minus) || in.keyPressed(Key::KeypadSubtract)) {
      setUIZoom(current - kZoomStep);
      return true;
    }
    if (in.keyPressed(Key::Digit0)) {
      setUIZoom(1);
      return true;
    }
    // Ctrl+arrows pan 20 units per tick while held, and only with no prompt open.
    if (!prompt) {
      bool panned = false;
      const auto pan = [&](Key k, double& axis, double step) {
        if (!in.keyHeld(k)) return;
        axis += step;
        panned = true;
      };
      pan(Key::Left, viewport.panX, -20);
      pan(Key::Right, viewport.panX, 20);
      pan(Key::Up, viewport.panY, -20);
      pan(Key::Down, viewport.panY, 20);
      if (panned) {
        viewport.clampPan(w, h);
        return true;
      }
    }
  }
  if (viewport.zoom == 0) return false;

  const auto [wx, wy] = viewportCursor();
  const double z = viewport.zoom;
  const double right = viewport.visibleW * z, bottom = viewport.visibleH * z;
  // A press in the right strip above the bottom one picks the vertical bar (axis 2), one in the
  // bottom strip left of the right one the horizontal (axis 1); the corner where they meet picks
  // neither.
  if (in.buttonPressed(engine::MouseButton::Left)) {
    int axis = 0;
    if (wx >= right && wy >= 0 && wy < bottom) axis = 2;
    if (wy >= bottom && wx >= 0 && wx < right) axis = 1;
    if (axis != 0) {
      const PanThumb t = viewport.thumb(axis, w, h);
      // A range of 1 or less has nothing to pan, so no drag starts.
      if (t.range > 1) {
        viewport.dragAxis = axis;
        viewport.thumbOffset = (axis == 1 ? wx : wy) - t.position;
        // A press on the thumb keeps its grab point; one elsewhere on the track centres the thumb
        // under the cursor. With the thumb at 40, 30 long, a press at 100 gives offset 60, which
        // is reset to 15.
        if (viewport.thumbOffset < 0 || viewport.thumbOffset > t.length) viewport.thumbOffset = t.length / 2;
      }
    }
  }
  if (viewport.dragAxis == 0) {
    // The Settings tab's zoom slider previews its value while held and applies it only on release,
    // so the layout does not change under the drag.
    if (tab == 5 && !prompt) {
      const engine::Point at = cursor();
      if (in.buttonPressed(engine::MouseButton::Left) && viewport.slider.contains(at.x, at.y)) viewport.sliderDrag = true;
      if (viewport.sliderDrag) {
        const Rect& s = viewport.slider;
        // The window x is turned into logical x (divided by zoom, plus panX) and then into a
        // fraction of the slider. With a slider from 100 to 300, logical x 200 gives 0.5, halfway
        // between the zoom limits.
        const double along = (wx / z + viewport.panX - static_cast<double>(s.x0)) / static_cast<double>(s.x1 - s.x0);
        viewport.sliderValue = roundZoom(kMinZoom + (kMaxZoom - kMinZoom) * std::clamp(along, 0.0, 1.0));
        if (!in.buttonHeld(engine::MouseButton::Left)) {
          viewport.sliderDrag = false;
          setUIZoom(viewport.sliderValue);
        }
        return true;
      }
    }
    viewport.sliderDrag = false;
    return false;
  }
  const PanThumb t = viewport.thumb(viewport.dragAxis, w, h);
  // A thumb filling its track leaves the pan as it is, which also keeps the divisor below above
  // zero.
  if (t.length < t.track) {
    double& pan = viewport.dragAxis == 1 ? viewport.panX : viewport.panY;
    // The thumb's start maps linearly onto the pan range. With range 400, track 200, thumb 100 and
    // the cursor 50 past the grab offset, pan becomes 200.
    pan = t.range * ((viewport.dragAxis == 1 ? wx : wy) - viewport.thumbOffset) / (t.track - t.length);
    viewport.clampPan(w, h);
  }
  // Releasing ends the drag, and the release tick is still taken.
  if (!in.buttonHeld(engine::MouseButton::Left)) viewport.dragAxis = 0;
  return true;
}

}  // namespace kelmor::ui
