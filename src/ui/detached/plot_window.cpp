#include "ui/detached/plot_window.h"

#include "base/publish.h"
#include "fonts/fixed_face.h"

#include <algorithm>
#include <cstdlib>

namespace kelmor::ui {

namespace {

// Read once: the variable belongs to checks of the real program, which set
// it before the program starts.
const char* frameDumpPath() {
  static const char* path = [] {
    const char* v = std::getenv("KELMOR_PLOT_FRAME_DUMP");
    return v && *v ? v : nullptr;
  }();
  return path;
}

}  // namespace

std::string plotFramePPM(const plotBitmap& frame) {
  std::string out = "P6\n" + std::to_string(frame.w) + " " + std::to_string(frame.h) + "\n255\n";
  const std::size_t pixels = std::min(std::size_t(std::max(frame.w, 0)) * std::size_t(std::max(frame.h, 0)), frame.bgra.size() / 4);
  out.reserve(out.size() + pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &frame.bgra[i * 4];
    out += char(p[2]);
    out += char(p[1]);
    out += char(p[0]);
  }
  return out;
}

std::unique_ptr<fonts::TextFace> plotFace(std::span<const std::byte> fontBytes) {
  Result<fonts::Face> face = fonts::Face::OpenBytes(fontBytes, 13, fonts::Hinting::None);
  if (face) return std::make_unique<fonts::Face>(std::move(*face));
  return std::make_unique<fonts::FixedFace>();
}

plotWindow::plotWindow(std::string title, std::optional<workspace::DetachedChartWindow> saved, frameNotice notice)
    : title(std::move(title)), notice_(std::move(notice)) {
  if (saved) placement.store(std::make_shared<const workspace::DetachedChartWindow>(*saved));
}

plotWindow::~plotWindow() { stopRender(); }

void plotWindow::push(std::uint32_t kind, Point pos, int n) {
  std::lock_guard lock(mu_);
  if (kind == plotMouseMove && !input_.empty() && input_.back().kind == plotMouseMove) {
    input_.back() = {kind, pos, n};
    return;
  }
  if (input_.size() >= plotInputLimit) return;
  input_.push_back({kind, pos, n});
}

std::vector<plotInput> plotWindow::events() {
  std::lock_guard lock(mu_);
  std::vector<plotInput> out;
  out.swap(input_);
  return out;
}

void plotWindow::publish(std::shared_ptr<const plotRenderState> state) {
  render.store(std::move(state));
  requestFrame();
}

void plotWindow::startRender(plotPainter paint) {
  if (renderer_.joinable()) return;
  renderer_ = std::jthread([this, paint = std::move(paint)](std::stop_token stop) mutable { renderLoop(stop, std::move(paint)); });
}

void plotWindow::stopRender() {
  if (!renderer_.joinable()) return;
  renderer_.request_stop();
  renderer_.join();
}

void plotWindow::renderLoop(std::stop_token stop, plotPainter paint) {
  std::unique_ptr<fonts::TextFace> face;
  if (!paint) {
    face = plotFace(fonts::Bytes());
    paint = [&face](int w, int h, const plotRenderState& s) { return renderPlotBitmap(w, h, *face, s); };
  }
  // Ends with the window, or when the window's owner stops the task.
  const Context until = done.child(stop);
  for (;;) {
    const Result<std::optional<std::monostate>> signal = wake.receive(until);
    if (!signal || !*signal || until.cancelled()) return;
    const std::shared_ptr<const plotRenderState> state = render.load();
    const std::optional<plotSize> at = plotRenderSize(size.load());
    if (!state || !at) continue;
    auto drawn = std::make_shared<const plotBitmap>(paint(at->w, at->h, *state));
    // Written before the window may show it, so that the file is never
    // older than the picture on the screen.
    if (const char* dump = frameDumpPath()) (void)PublishBytes(dump, true, plotFramePPM(*drawn));
    frame.store(std::move(drawn));
    // A frame drawn before the window exists is shown when it first paints.
    if (const std::uint64_t h = hwnd.load(); h != 0 && notice_) notice_(h);
  }
}

}  // namespace kelmor::ui
