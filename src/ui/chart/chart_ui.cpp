// The in-window chart as the frame loop and the pages use it: the mouse
// handling of a tick, the payload of a chart of runs with its gear curves,
// the chart as a PNG picture, and a pinnable chart with its detach button.
#include "ui/chart/pane.h"

#include "base/png.h"
#include "reports/timing.h"
#include "ui/chart/view.h"
#include "ui/ui.h"

namespace kelmor::ui {

// Passes this tick's cursor, buttons and wheel to chartMouse together with the geometry the last
// draw left on the pane. It then applies any point edit or addition under this chart's key and
// returns whether the chart took the input.
bool chartPane::updateChart(UI& ui, engine::Point cursor) {
  const engine::Input& in = ui.input();
  using engine::MouseButton;
  const chartMouseOutcome out = chartMouse(*this, legendOffsets,
                                           {.cursor = cursor,
                                            .promptOpen = ui.prompt != nullptr,
                                            .leftPressed = in.buttonPressed(MouseButton::Left),
                                            .leftHeld = in.buttonHeld(MouseButton::Left),
                                            .rightPressed = in.buttonPressed(MouseButton::Right),
                                            .rightHeld = in.buttonHeld(MouseButton::Right),
                                            .middlePressed = in.buttonPressed(MouseButton::Middle),
                                            .wheel = in.wheel().y});
  if (out.editPoint) editGraphPoint(ui, key, *out.editPoint);
  if (out.addPoint) {
    workspace::ChartPoint p;
    p.X = out.addPoint->X;
    p.Y = out.addPoint->Y;
    addGraphPoint(ui, key, std::move(p));
  }
  return out.taken;
}

chartPayload chartPane::runChartPayload(const UI& ui, std::vector<chartGuide> guides,
                                        std::span<const benchmark::Record* const> records, charts::Plot plot) const {
  chartPayload p;
  p.gearToggle = plot.Y == "RPM";
  // Gear curves are built only for RPM plots, and only while the project's gear overlay is on.
  if (p.gearToggle && ui.project.ShowGear) {
    // Records pair with series by index and stop at the shorter of the two lists. Each gear curve
    // takes its series' colour and width, so it matches its run.
    for (std::size_t j = 0; j < records.size() && j < plot.Series.size(); ++j) {
      std::vector<charts::XY> steps = reports::GearSteps(records[j]->Run, records[j]->Job.Test.FromKMH);
      if (steps.empty()) continue;
      charts::Series s;
      s.Points = std::move(steps);
      s.Color = charts::seriesColor(plot, j);
      s.Width = plot.Series[j].Width;
      p.gears.push_back(std::move(s));
    }
  }
  p.plot = std::move(plot);
  p.guides = std::move(guides);
  return p;
}

void chartPane::saveChartPNG(UI& ui, const std::string& key, std::span<const chartGuide> guides,
                             std::span<const charts::Series> gears, const charts::Plot& plot, int w, int h) {
  // While busy, the button does nothing.
  if (ui.busy()) return;
  engine::Image picture(w, h);
  {
    engine::Canvas canvas(picture);
    // The live chart, its hover text and click areas are set aside so the
    // picture's frame leaves no trace in them.
    chartInteraction live = *this;
    std::string liveTip = ui.tip;
    std::vector<hit> liveHits = ui.hits;
    pointHits = {};
    // Exporting makes the draw skip its buttons, hover read-out, click areas and curve cache. With
    // x and y at 0, the chart fills the picture.
    exporting = true;
    drawChartWithGear(ui, canvas, key, guides, false, 0, plot, gears, 0, w, h);
    exporting = false;
    // Only the chartInteraction part is restored; the pane's other fields keep what the picture's
    // draw left.
    static_cast<chartInteraction&>(*this) = std::move(live);
    ui.tip = std::move(liveTip);
    ui.hits = std::move(liveHits);
  }
  // The raster is captured by value and encoded only when saveData calls the writer. An encoding
  // error comes back as the Status.
  ui.saveData("chart", "png", [raster = picture.ToRaster()](const Writer& write) -> Status {
    const Result<std::string> png = EncodePNG(raster);
    if (!png) return fail(png.error());
    return write(std::span(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
  });
}

void chartPane::drawPinnedChart(UI& ui, engine::Canvas& screen, int x, int y, int w, int h,
                                std::shared_ptr<const chartPayload> payload, const chartPin& pin) {
  if (!payload) return;
  // Set only while this chart is drawn, so only it shows the detach button. The shared payload
  // keeps the data alive for a later click.
  if (!exporting) detach = [&ui, payload, pin] { ui.detached.detachChart(ui, pin, *payload); };
  drawChartWithGear(ui, screen, pin.key, payload->guides, payload->gearToggle, x, payload->plot, payload->gears, y, w,
                    h);
  // Cleared so that the next chart drawn shows no detach button.
  detach = nullptr;
}

void chartPane::drawPinnedChart(UI& ui, engine::Canvas& screen, int x, int y, int w, int h,
                                const chartPayload& payload, const chartPin& pin) {
  // Copied into a shared payload so that the detach action can hold it beyond this frame.
  drawPinnedChart(ui, screen, x, y, w, h, std::make_shared<const chartPayload>(payload), pin);
}

}  // namespace kelmor::ui
