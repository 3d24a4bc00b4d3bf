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

Status refuse(std::string message) { return tl::unexpected(Error(std::move(message))); }

// The working values of the editor whose monitor this is, from the open
// prompt through its parents (the value dialog sits above the editor).
std::optional<std::vector<double>> openEditorValues(UI& ui, const curveMonitor& m) {
  for (std::shared_ptr<ui::prompt> p = ui.prompt; p; p = p->parent)
    if (const std::shared_ptr<curveEditor> e = p->curve(); e && e->monitor == m) return e->values;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<curveEditor> UI::openCurveEditor(const carp::Document* txt, const zrk::Profile* zrk,
                                                 std::function<Status(const std::vector<double>&)> commit,
                                                 std::string_view key, std::string title, std::string_view,
                                                 std::vector<double> values) {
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
  prompt = std::move(p);
  detached.editorCurve = openEditorValues;
  return e;
}

std::string UI::curveXLabel(const curveEditor& e, std::int64_t i) const {
  if (e.speed) return formatFixed(static_cast<double>(i) * (speed().metresPerSecond() ? 1.0 : 3.6), 1);
  if (e.step > 0) return std::to_string(i * e.step);
  if (e.gears) return i == 0 ? "R" : i == 1 ? "N" : std::to_string(i - 1);
  return std::to_string(i + 1);
}

std::string UI::curveAxis(const curveEditor& e) const {
  if (e.speed) return std::string(speed().shownUnit());
  if (e.step > 0) return "RPM";
  if (e.gears) return "Gear";
  return "Point";
}

std::string UI::curveStatus(const curveEditor& e) const {
  std::string text = tr(curveAxis(e));
  if (e.speed) text += " → " + tr("m/s²");
  text += " · " + fillFormat(tr("%d points"), {std::to_string(e.size())});
  if (e.selected >= 0 && e.selected < e.size())
    text += fillFormat("   ·   %s: %.8g", {curveXLabel(e, e.selected),
                                           formatGeneral(e.values[static_cast<std::size_t>(e.selected)], 8)});
  return text;
}

void UI::updateCurveEditor(const std::shared_ptr<ui::prompt>& p) {
  using engine::Key;
  using engine::MouseButton;
  if (!p || !p->curve()) return;
  curveEditor& e = *p->curve();
  const engine::Input& in = input();
  if (in.control() && in.keyPressed(Key::C)) copyCurveCSV(p);
  if (in.control() && in.keyPressed(Key::V)) pasteCurveCSV(p);
  const engine::Point cur = cursor();
  if (e.table) {
    if (const double wheel = in.wheel().y; wheel != 0) scrollListAt(cur, 0, wheel);
    return;
  }
  if (e.values.empty()) return;
  const bool inside = e.area.contains(cur);

  if (in.buttonPressed(MouseButton::Left) && inside) {
    const auto [fx, v] = e.at(cur);
    const auto i = std::clamp<std::int64_t>(static_cast<std::int64_t>(roundAway(fx)), 0, e.size() - 1);
    const double dx = cur.x - e.x(static_cast<double>(i));
    const double dy = cur.y - e.y(e.values[static_cast<std::size_t>(i)]);
    const bool near = e.zero && !e.draw && std::hypot(dx, dy) <= kCurveNearPx;
    const Clock::time_point t = now();
    if (near && i == e.selected && e.lastClick != curveEditor::Clock::time_point{} &&
        t - e.lastClick <= std::chrono::milliseconds(kCurveDoubleClickMs)) {
      e.values[static_cast<std::size_t>(i)] = 0;
      e.clearClicks();
      return;
    }
    e.lastClick = near ? t : curveEditor::Clock::time_point{};
    e.selected = i;
    e.grabPoint = cur;
    e.lastX = fx;
    e.lastY = v;
    e.dragging = true;
    if (e.draw) {
      e.set(i, v);
    } else {
      e.grabOffset = e.values[static_cast<std::size_t>(i)] - v;
    }
    return;
  }

  if (e.dragging && in.buttonHeld(MouseButton::Left)) {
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
      const double shown = std::pow(kCurveWheelZoom, w) * static_cast<double>(e.count);
      const double n = std::isfinite(shown) ? std::clamp(roundAway(shown), 0.0, static_cast<double>(kCurveMaxPoints) * 2) : 0;
      e.zoom(static_cast<std::int64_t>(n), e.at(cur).first);
    }
  }
}

void UI::editCurveValue(const std::shared_ptr<ui::prompt>& p, std::int64_t i) {
  if (!p || !p->curve() || i < 0 || i >= p->curve()->size()) return;
  const std::shared_ptr<curveEditor> e = p->curve();
  e->selected = i;
  e->clearClicks();
  ask("Edit point…", curveXLabel(*e, i), formatNumber(e->values[static_cast<std::size_t>(i)]),
      [this, p, e, i](std::string text) -> Status {
        constexpr double kMaxFloat32 = std::numeric_limits<float>::max();
        const Result<double> typed = readTypedNumber(text);
        if (!typed || !std::isfinite(*typed) || std::fabs(*typed) > kMaxFloat32)
          return refuse(tr("Enter one finite number."));
        const double v = *typed;
        const bool integral = std::trunc(v) == v;
        if (e->bytes && (!integral || v < 0 || v > 255)) return refuse(tr("Enter a whole number from 0 to 255."));
        if (e->whole && (!integral || v < -2147483648.0 || v > 2147483647.0))
          return refuse(tr("Enter a whole number in the 32-bit signed range."));
        // The editor may have been resized under a stale dialog.
        if (i >= e->size()) return {};
        e->values[static_cast<std::size_t>(i)] = v;
        e->fitY();
        p->err.clear();
        prompt = p;
        return {};
      });
  prompt->parent = p;
}

Status UI::checkCurveCount(const curveEditor& e, std::int64_t n) const {
  if (e.maxPoints != 0) {
    if (n < e.minPoints || n > e.maxPoints)
      return refuse(fillFormat(tr("Enter a point count from %d to %d."),
                               {std::to_string(e.minPoints), std::to_string(e.maxPoints)}));
    return {};
  }
  if (n != e.size()) return refuse(fillFormat(tr("This curve requires exactly %d points."), {std::to_string(e.size())}));
  return {};
}

void UI::copyCurveCSV(const std::shared_ptr<ui::prompt>& p) {
  if (!p || !p->curve()) return;
  p->err.clear();
  if (Status copied = writeClipboardText(carp::Format(p->curve()->values)); !copied) p->err = copied.error().message();
}

void UI::pasteCurveCSV(const std::shared_ptr<ui::prompt>& p) {
  if (!p || !p->curve() || host == nullptr) return;
  p->err.clear();
  // Nothing at all comes back for an empty clipboard and for one too long to
  // read; either would otherwise clear a resizable curve as blank text does.
  const std::string text = clipboard(host->clipboard());
  if (text.empty()) {
    p->err = "clipboard holds no text to paste";
    return;
  }
  if (Status replaced = replaceCurveCSV(*p->curve(), text); !replaced) p->err = replaced.error().message();
}

Status UI::replaceCurveCSV(curveEditor& e, std::string_view text) const {
  std::vector<double> next;
  if (!(e.maxPoints != 0 && e.minPoints == 0 && trimSpace(text).empty())) next = TRY(carp::Values(text));
  TRY(checkCurveCount(e, static_cast<std::int64_t>(next.size())));
  e.values = std::move(next);
  e.resetView();
  return {};
}

void UI::resizeCurveGraph(const std::shared_ptr<ui::prompt>& p) {
  if (!p || !p->curve() || p->curve()->maxPoints <= 0) return;
  const std::shared_ptr<curveEditor> e = p->curve();
  ask("Curve point count", "Reducing the count removes trailing points. New points repeat the last value.",
      std::to_string(e->size()), [this, p, e](std::string text) -> Status {
        const Result<std::int64_t> typed = parseInt<std::int64_t>(trimSpace(text));
        const std::int64_t n = typed ? *typed : -1;
        TRY(checkCurveCount(*e, n));
        e->resize(n);
        p->err.clear();
        prompt = p;
        return {};
      });
  prompt->parent = p;
}

void UI::detachCurveChart(const curveEditor& e) {
  if (e.monitor.owner.empty()) return;
  chartPin pin;
  pin.kind = pinCurveMonitor;
  pin.key = curveMonitorKey(e.monitor);
  pin.curve = e.monitor;
  detached.detachChart(*this, pin, curveMonitorChart(e.monitor, e.values));
}

}  // namespace kelmor::ui
