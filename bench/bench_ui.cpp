// The shared data table drawn in one frame: 10,000 rows, of which only the
// visible ones are painted; every row's texts still count for the column
// widths. Goal: under 4 ms a frame.
#include "engine/canvas.h"
#include "engine/headless.h"
#include "platform/file_dialog.h"
#include "platform/web_opener.h"
#include "support/temp_dir.h"
#include "ui/test_table.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

namespace ui = kelmor::ui;
namespace engine = kelmor::engine;
namespace platform = kelmor::platform;
namespace testsupport = kelmor::testsupport;
using kelmor::Context;
namespace gb = ::benchmark;

void BM_DataTable10000Rows(gb::State& state) {
  testsupport::TempDir home("bench-ui"), working("bench-ui-work");
  Context ctx;
  engine::HeadlessRunner runner;
  ui::RunPorts ports;
  ports.home = home.path();
  ports.working = working.path();
  ports.program = "/nonexistent/kelmor";
  ports.webOpener = std::make_shared<platform::FakeWebOpener>();
  ports.fileDialogs = std::make_shared<platform::FakeFileDialogs>();
  auto made = ui::NewUI(ctx, runner, ports);
  if (!made) {
    state.SkipWithError(made.error().message().c_str());
    return;
  }
  ui::UI& u = **made;

  std::vector<ui::tableRow> rows(10000);
  char buf[64];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%.3f s", 4 + double(i % 997) / 100);
    std::string result = buf;
    std::snprintf(buf, sizeof buf, "%+.3f", double(i % 101) / 50 - 1);
    rows[i].cells = {{"Car " + std::to_string(i % 300), "carp" + std::to_string(i % 4) + ".txt", {}, {}},
                     {i % 2 ? "Automatic" : "Manual (optimized)", {}, {}, {}},
                     {result, {}, {}, {}},
                     {buf, {}, ui::deltaGreen, {}},
                     {"ok", {}, {}, {}}};
    rows[i].click = [] {};
  }
  const std::vector<std::string> headers = ui::testTableHeaders(false);
  engine::Image image(ui::kWindowW, ui::kWindowH);
  engine::Canvas canvas(image);
  std::int64_t scroll = 5000;
  for (auto _ : state) {
    u.hits.clear();
    u.columnGrips.clear();
    u.listScrollbars.clear();
    std::vector<std::int64_t> widths = ui::testTableWidths(1016, false);
    u.drawDataTable(canvas, "tests", 204, 122, 1016, 39, scroll, headers, widths, rows);
    gb::DoNotOptimize(u.hits.size());
  }
}
BENCHMARK(BM_DataTable10000Rows)->Unit(gb::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
