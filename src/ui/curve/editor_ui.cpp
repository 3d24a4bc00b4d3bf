// The curve editor inside the interface: opening it as the open prompt, the
// tick's mouse and keys, the value and point-count dialogs, and CSV through
// the clipboard. Everything runs on the engine's thread.
#include "ui/curve/editor.h"

#include "base/number.h"
#include "base/text.h"
#include "formats/carp/values.h"
#include "platform/clipboard.h"
#include "ui/locales.h"
#include "ui/ui.h"

#include <cmath>
#include <limits>

namespace kelmor::ui {

namespace {

// Builds a failed Status from the message; the dialog checks below return it instead of changing
// the curve.
Status refuse(std::string message) { return tl::unexpected(Error(std::move(message))); }

// The working values of the editor whose monitor this is, from the open
// prompt through its parents (the value dialog sits above the editor).
std::optional<std::vector<double>> openEditorValues(UI& ui, const curveMonitor& m) {
  // Walks up from the open prompt through each parent link and returns a copy of the values of the
  // first editor whose monitor equals `m`, so a value dialog stacked above the editor still finds
  // it.
  for (std::shared_ptr<ui::prompt> p = ui.prompt; p; p = p->parent)
    if (const std::shared_ptr<curveEditor> e = p->curve(); e && e->monitor == m) return e->values;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<curveEditor> openCurveEditor(UI& ui, const carp::Document* txt, const zrk::Profile* zrk,
                                             std::function<Status(const std::vector<double>&)> commit,
                                             std::string_view key, std::string title, std::string_view,
                                             std::vector<double> values) {
  // `values` becomes the working copy and `original` keeps the curve as it was opened; the view
  // starts on every point (`first` 0, `count` the size) with no point selected (-1).
  auto e = std::make_shared<curveEditor>();
  e->values = values;
  e->original = std::move(values);
  e->commit = std::move(commit);
  e->limits(curveKeyLimits(txt, zrk, key));
  e->first = 0;
  e->count = e->size();
  e->selected = -1;
  e->fitY();
  auto p = std::make_shared<ui::prompt>();
  p->title = std::move(title);
  p->mode = e;
  // The new prompt replaces whatever prompt was open, and the detached charts get
  // `openEditorValues` so they can read the editor's working values.
  ui.prompt = std::move(p);
  ui.detached.editorCurve = openEditorValues;
  return e;
}

// Labels follow a fixed precedence: speed, then RPM step, then gears, then a 1-based point number.
// For example a speed index of 10 shown in km/h gives "36.0", step 500 at index 3 gives "1500",
// and gear indices 0, 1, 2 give "R", "N", "1".
std::string curveXLabel(const UI& ui, const curveEditor& e, std::int64_t i) {
  if (e.speed) return formatFixed(static_cast<double>(i) * (ui.speed().metresPerSecond() ? 1.0 : 3.6), 1);
  if (e.step > 0) return std::to_string(i * e.step);
  if (e.gears) return i == 0 ? "R" : i == 1 ? "N" : std::to_string(i - 1);
  return std::to_string(i + 1);
}

std::string curveAxis(const UI& ui, const curveEditor& e) {
  if (e.speed) return std::string(ui.speed().shownUnit());
  if (e.step > 0) return "RPM";
  if (e.gears) return "Gear";
  return "Point";
}

// For example "RPM · 12 points   ·   1500: 0.35"; the bounds check skips the value part when
// nothing is selected (-1) or the selection lies past a shrunk curve.
std::string curveStatus(const UI& ui, const curveEditor& e) {
  std::string text = ui.tr(curveAxis(ui, e));
  if (e.speed) text += " → " + ui.tr("m/s²");
  text += " · " + fillFormat(ui.tr("%d points"), {std::to_string(e.size())});
  if (e.selected >= 0 && e.selected < e.size())
    text += fillFormat("   ·   %s: %.8g", {curveXLabel(ui, e, e.selected),
                                           formatGeneral(e.values[static_cast<std::size_t>(e.selected)], 8)});
  return text;
}

void updateCurveEditor(UI& ui, const std::shared_ptr<prompt>& p) {
  using engine::Key;
  using engine::MouseButton;
  if (!p || !p->curve()) return;
  curveEditor& e = *p->curve();
  const engine::Input& in = ui.input();
  // Copy and paste are handled before the table check, so they work in both views.
  if (in.control() && in.keyPressed(Key::C)) copyCurveCSV(ui, p);
  if (in.control() && in.keyPressed(Key::V)) pasteCurveCSV(ui, p);
  const engine::Point cur = ui.cursor();
  if (e.table) {
    if (const double wheel = in.wheel().y; wheel != 0) ui.scrollListAt(cur, 0, wheel);
    return;
  }
  // Stop here on an empty curve: the clamp below would use `size() - 1` = -1 as its upper bound.
  if (e.values.empty()) return;
  const bool inside = e.area.contains(cur);

  if (in.buttonPressed(MouseButton::Left) && inside) {
    const auto [fx, v] = e.at(cur);
    // The point under the press is the nearest index to the fractional x, clamped into 0 to
    // size-1.
    const auto i = std::clamp<std::int64_t>(static_cast<std::int64_t>(roundAway(fx)), 0, e.size() - 1);
    const double dx = cur.x - e.x(static_cast<double>(i));
    const double dy = cur.y - e.y(e.values[static_cast<std::size_t>(i)]);
    // A press counts toward a double-click only on a curve that allows zeroing, outside draw mode,
    // and within kCurveNearPx of the point itself.
    const bool near = e.zero && !e.draw && std::hypot(dx, dy) <= kCurveNearPx;
    const Clock::time_point t = ui.now();
    // The second press zeroes the point only if it hits the already selected point within
    // kCurveDoubleClickMs of a recorded first press; an unset `lastClick` means no first press is
    // pending.
    if (near && i == e.selected && e.lastClick != curveEditor::Clock::time_point{} &&
        t - e.lastClick <= std::chrono::milliseconds(kCurveDoubleClickMs)) {
      e.values[static_cast<std::size_t>(i)] = 0;
      e.clearClicks();
      return;
    }
    // Only near presses are remembered, so a press away from the point can't serve as the first
    // half of a double-click.
    e.lastClick = near ? t : curveEditor::Clock::time_point{};
    e.selected = i;
    e.grabPoint = cur;
    e.lastX = fx;
    e.lastY = v;
    e.dragging = true;
    if (e.draw) {
      e.set(i, v);
    } else {
      // The offset keeps the point's distance from the cursor, so dragging moves the point
      // relative to the grab rather than snapping it to the cursor.
      e.grabOffset = e.values[static_cast<std::size_t>(i)] - v;
    }
    return;
  }

  if (e.dragging && in.buttonHeld(MouseButton::Left)) {
    // Any movement after the press cancels a pending double-click.
    if (cur != e.grabPoint) e.lastClick = curveEditor::Clock::time_point{};
    const auto [fx, v] = e.at(cur);
    if (e.draw) {
      e.stroke(fx, v);
    } else if (!(cur.y == e.grabPoint.y && v == e.lastY)) {
      e.set(e.selected, e.grabOffset + v);
      e.lastY = v;
    }
    return;
  }

  if (!in.buttonHeld(MouseButton::Left)) {
    e.dragging = false;
    if (const double w = in.wheel().y; w != 0 && inside) {
      e.clearClicks();
      // The wheel scales the number of shown points by kCurveWheelZoom per notch. A non-finite
      // result becomes 0, and the cap of twice kCurveMaxPoints keeps the cast to an integer in
      // range; the zoom centres on the x under the cursor.
      const double shown = std::pow(kCurveWheelZoom, w) * static_cast<double>(e.count);
      const double n = std::isfinite(shown) ? std::clamp(roundAway(shown), 0.0, static_cast<double>(kCurveMaxPoints) * 2) : 0;
      e.zoom(static_cast<std::int64_t>(n), e.at(cur).first);
    }
  }
}

void editCurveValue(UI& ui, const std::shared_ptr<prompt>& p, std::int64_t i) {
  if (!p || !p->curve() || i < 0 || i >= p->curve()->size()) return;
  const std::shared_ptr<curveEditor> e = p->curve();
  e->selected = i;
  e->clearClicks();
  // The callback holds `p` and `e` by shared pointer, so the editor outlives the dialog while it
  // is open.
  ui.ask("Edit point…", curveXLabel(ui, *e, i), formatNumber(e->values[static_cast<std::size_t>(i)]),
         [&ui, p, e, i](std::string text) -> Status {
           constexpr double kMaxFloat32 = std::numeric_limits<float>::max();
           const Result<double> typed = readTypedNumber(text);
           // Values beyond the largest float magnitude are refused along with non-numbers and
           // infinities.
           if (!typed || !std::isfinite(*typed) || std::fabs(*typed) > kMaxFloat32)
             return refuse(ui.tr("Enter one finite number."));
           const double v = *typed;
           const bool integral = std::trunc(v) == v;
           if (e->bytes && (!integral || v < 0 || v > 255)) return refuse(ui.tr("Enter a whole number from 0 to 255."));
           // Byte curves take whole numbers from 0 to 255, whole curves the signed 32-bit range;
           // both checks apply when both flags are set.
           if (e->whole && (!integral || v < -2147483648.0 || v > 2147483647.0))
             return refuse(ui.tr("Enter a whole number in the 32-bit signed range."));
           // The editor may have been resized under a stale dialog.
           if (i >= e->size()) return {};
           // After a change the vertical range is refitted, and the editor prompt is put back in
           // place of the dialog.
           e->values[static_cast<std::size_t>(i)] = v;
           e->fitY();
           p->err.clear();
           ui.prompt = p;
           return {};
         });
  // Parents the dialog to the editor prompt so `openEditorValues` can still reach the editor
  // through it.
  ui.prompt->parent = p;
}

// A resizable curve (`maxPoints` not 0) takes any count in minPoints to maxPoints inclusive, e.g.
// 1 fails for 2 to 64. A fixed curve must keep its current size.
Status checkCurveCount(const UI& ui, const curveEditor& e, std::int64_t n) {
  if (e.maxPoints != 0) {
    if (n < e.minPoints || n > e.maxPoints)
      return refuse(fillFormat(ui.tr("Enter a point count from %d to %d."),
                               {std::to_string(e.minPoints), std::to_string(e.maxPoints)}));
    return {};
  }
  if (n != e.size())
    return refuse(fillFormat(ui.tr("This curve requires exactly %d points."), {std::to_string(e.size())}));
  return {};
}

void copyCurveCSV(UI& ui, const std::shared_ptr<prompt>& p) {
  if (!p || !p->curve()) return;
  p->err.clear();
  // Any error from the last action is cleared first, so only a failed write leaves a message.
  if (Status copied = ui.writeClipboardText(carp::Format(p->curve()->values)); !copied)
    p->err = copied.error().message();
}

void pasteCurveCSV(UI& ui, const std::shared_ptr<prompt>& p) {
  if (!p || !p->curve() || ui.host == nullptr) return;
  p->err.clear();
  // Nothing at all comes back for an empty clipboard and for one too long to
  // read; either would otherwise clear a resizable curve as blank text does.
  const std::string text = clipboard(ui.host->clipboard());
  if (text.empty()) {
    p->err = "clipboard holds no text to paste";
    return;
  }
  if (Status replaced = replaceCurveCSV(ui, *p->curve(), text); !replaced) p->err = replaced.error().message();
}

Status replaceCurveCSV(const UI& ui, curveEditor& e, std::string_view text) {
  std::vector<double> next;
  // Blank text is read as zero points only on a resizable curve whose minimum is 0; otherwise it
  // goes to the CSV parser.
  if (!(e.maxPoints != 0 && e.minPoints == 0 && trimSpace(text).empty())) next = TRY(carp::Values(text));
  TRY(checkCurveCount(ui, e, static_cast<std::int64_t>(next.size())));
  // The values are replaced only after parsing and the count check succeed, so a failed paste
  // leaves the curve untouched; the view is then reset.
  e.values = std::move(next);
  e.resetView();
  return {};
}

void resizeCurveGraph(UI& ui, const std::shared_ptr<prompt>& p) {
  // Only resizable curves open the point-count dialog.
  if (!p || !p->curve() || p->curve()->maxPoints <= 0) return;
  const std::shared_ptr<curveEditor> e = p->curve();
  ui.ask("Curve point count", "Reducing the count removes trailing points. New points repeat the last value.",
         std::to_string(e->size()), [&ui, p, e](std::string text) -> Status {
           const Result<std::int64_t> typed = parseInt<std::int64_t>(trimSpace(text));
           // Text that isn't an integer becomes -1 and goes through the same count check, so the
           // refusal shows the range message.
           const std::int64_t n = typed ? *typed : -1;
           TRY(checkCurveCount(ui, *e, n));
           e->resize(n);
           p->err.clear();
           ui.prompt = p;
           return {};
         });
  ui.prompt->parent = p;
}

void detachCurveChart(UI& ui, const curveEditor& e) {
  // An editor without a monitor owner has no chart to pin.
  if (e.monitor.owner.empty()) return;
  chartPin pin;
  pin.kind = pinCurveMonitor;
  pin.key = curveMonitorKey(e.monitor);
  pin.curve = e.monitor;
  ui.detached.detachChart(ui, pin, curveMonitorChart(e.monitor, e.values));
}

}  // namespace kelmor::ui
