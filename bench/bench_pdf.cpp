// Cost of a full PDF report: 200 table rows, 20 charts of eight 500-point
// lines (the most a chart of the report carries) and 24 portraits. The
// exporter writes it in one go when the user asks for a PDF; it should stay
// under 2 s.
#include "reports/pdf.h"

#include "base/png.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace kelmor::reports {
namespace {

// Builds the report content: 24 portraits sharing one encoded PNG and 20 charts of eight 500-point
// series each.
ReportData bigReport() {
  ReportData report;
  report.Options = DefaultOptions();
  // The first eight columns get zero alpha, so the image holds both transparent and opaque pixels.
  Image picture(144, 72, Alpha::Premultiplied);
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 144; ++x)
      picture.Set(x, y, {std::uint8_t(x), std::uint8_t(y * 3), 160, std::uint8_t(x < 8 ? 0 : 255)});
  // Encoded once; every portrait gets the same bytes.
  const std::string png = *EncodePNG(picture);
  for (int i = 0; i < 24; ++i) report.portraits.push_back({"Car " + std::to_string(i), png});
  for (int c = 0; c < 20; ++c) {
    charts::Plot plot;
    plot.Title = "Chart " + std::to_string(c);
    plot.X = "s";
    plot.Y = "km/h";
    for (int s = 0; s < 8; ++s) {
      charts::Series series;
      series.Name = "Car " + std::to_string(s);
      series.Dashed = s == 7;
      // x runs from 0 to 24.95 in steps of 0.05; for series 0 at i = 100, sqrt(100) * 12 + sin(30)
      // gives about 119.0.
      for (int i = 0; i < 500; ++i) series.Points.push_back({i * 0.05, std::sqrt(i) * (12 + s) + std::sin(i * 0.3)});
      plot.Series.push_back(std::move(series));
    }
    report.Charts.push_back(std::move(plot));
  }
  return report;
}

// Rows cycle through 24 cars and four files, and the result grows by 0.01 a row: row 100 shows
// "5.125000".
section rows(int n) {
  section t;
  t.Title = "Results";
  t.Headers = {"Vehicle / configuration", "Test", "Strategy", "Conditions", "Result", "Unit", "Status"};
  for (int i = 0; i < n; ++i)
    t.Rows.push_back({"Car " + std::to_string(i % 24) + " · carp" + std::to_string(i % 4) + ".txt", "0-100",
                      "ai 2/17", "0% · 0/0 · 60s · 5000 RPM", std::to_string(4.125 + i * 0.01), "s", "ok"});
  return t;
}

void BM_ReportPDF(::benchmark::State& state) {
  const ReportData report = bigReport();
  // The first section takes the table and an empty second part; the second takes an empty first
  // part and the 20 charts.
  const std::vector<reportSection> sections = {{{rows(200)}, {}}, {{}, report.Charts}};
  std::size_t size = 0;
  for (auto _ : state) {
    std::string out;
    Status s = writePDF(
        [&](std::span<const std::uint8_t> b) -> Status {
          out.append(reinterpret_cast<const char*>(b.data()), b.size());
          return {};
        },
        {}, "2026-12-14T10:00:00Z | Technical Report", report, sections);
    if (!s) state.SkipWithError(s.error().message().c_str());
    size = out.size();
    ::benchmark::DoNotOptimize(out);
  }
  // The size of the last PDF written, reported in bytes.
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_ReportPDF)->Unit(::benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::reports

BENCHMARK_MAIN();
