/*
 * Checks the HTML page that WriteACCFitHTML makes from a fit report. The tests cover the order of
 * its sections, the parts shown only when there is data, the speed-cap warning, escaping of
 * outside text and how errors come back. The whole page is built before anything goes to the
 * writer, which page() checks by expecting exactly one write. writeACCFitHTMLWith takes the SVG
 * renderer as an argument, so a test can make one chart fail.
 */
#include "reports/acc_fit.h"

#include "acc_fit_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::reports {
namespace {

using testing::report;
using Sink = testsupport::ByteSink;

// Expects exactly one write, so a page written in pieces fails here as well.
std::string page(const ACCFitReport& r) {
  Sink sink;
  const Status s = WriteACCFitHTML(sink.writer(), r);
  EXPECT_TRUE(s) << (s ? "" : s.error().message());
  EXPECT_EQ(sink.writes, 1);
  return sink.text();
}

// Counts matches that do not overlap, restarting each search just after the previous match.
int count(const std::string& text, std::string_view part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(ReportsACCFitHTML, ThePageHoldsEverySectionInOrder) {
  const std::string html = page(report(2));
  // Worked values from the fixture: the loss 0.123456789 prints with six significant digits as
  // 0.123457. Bin 13 spans 13 × 3.6 = 46.8 to 50.4 km/h. The last bin starts at 111 × 3.6 = 399.6
  // km/h and is open-ended.
  const char* order[] = {
      "<html lang=\"en\">",
      "<title>TXT AI acceleration fit</title>",
      "<h1>TXT AI acceleration fit</h1>",
      "2025-12-16 00:00:00 UTC · straight-stand/32 (optimized ZRK manual AI shifts)",
      "<dt>Destination TXT</dt><dd>/cars/sedan/CAR.VIV::carp.txt<br><code>aaaa",
      "<dt>Player drivetrain reference</dt><dd>/cars/sport/carp.zrk<br><code>bbbb",
      "AI difficulty 2 (0 Amateur, 1 Pro, 2 Champion, 3 Legend) · AI profile 5 · destination AI speed cap 200.00 km/h "
      "· player strategy manual-optimized",
      "<strong>Fit loss:</strong> 0.123457 → 0.0123457 after 57 candidate tables (lower is better)",
      "Smoothed in observed speed bins; retuned using the simulated test results. Largest adjacent change",
      "<h2>0-100</h2>",
      "Start 0 km/h · gates 0 → 100 km/h · distance 0 m · grade 2.5% · material 3 · weather 1 · max 30 s",
      "Player launch target 4000 RPM",
      "6500 6800",
      "<tr><th>Metric</th><th>Player</th><th>AI before</th><th>AI fitted</th></tr>",
      "<tr><td>Status</td><td>ok</td><td>ok</td><td>ok</td></tr>",
      "<tr><td>Test result (s)</td><td>6.2500</td><td>7.5000</td><td>6.3750</td></tr>",
      "<tr><td>Peak speed (km/h)</td><td>150.000</td><td>140.000</td><td>149.000</td></tr>",
      "<tr><th>Error vs player</th><th>AI before</th><th>AI fitted</th></tr>",
      "<tr><td>Result difference (s)</td><td>1.2500</td><td>0.1250</td></tr>",
      "<tr><td>Result difference (%)</td><td>20.0000</td><td>2.0000</td></tr>",
      "<td>-1.500 / 1.500 / 2.000 / 3.250</td><td>0.000 / 0.000 / 0.000 / 0.000</td>",
      "<td>0.000 / 0.000 / 0.000 / 0.000</td><td>0.100 / 0.200 / 0.300 / 0.400</td>",
      "<svg",
      "<h2>test-1</h2>",
      "<h2>ACC0…ACC7</h2>",
      "<svg",
      "<details>",
      "<summary>Show all 112 values</summary>",
      "<tr><td>ACC0[13]</td><td>46.8–50.4</td><td>4.61</td><td>5.11</td><td>2</td></tr>",
      "<tr><td>ACC7[13]</td><td>399.6+</td><td>1.67</td><td>2.17</td><td>0</td></tr>",
      "</details>",
      "</html>\n",
  };
  // Each part is searched from where the previous one was found, so a part that is missing or out
  // of place fails the loop.
  std::size_t at = 0;
  for (const char* part : order) {
    const std::size_t found = html.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part;
    at = found;
  }
  // 112 rows means 8 tables of 14 bins. There is no chassis line and no cap warning, because the
  // reference peaks at 150 km/h, under the 200 km/h cap.
  EXPECT_EQ(count(html, "<tr><td>ACC"), 112);
  EXPECT_EQ(count(html, "<svg"), 5);  // the curve and two per test
  EXPECT_EQ(html.find("Reference chassis"), std::string::npos);
  EXPECT_EQ(html.find("AI speed cap; fitting"), std::string::npos);
}

TEST(ReportsACCFitHTML, OptionalPartsAppearOnlyWhenThereIsSomethingToShow) {
  // A missing value prints as a dash. Without StepRaw the direct-fit sentence disappears while the
  // smoothness sentence stays.
  ACCFitReport r = report(1);
  r.Chassis = ACCFitSource{{"/cars/sport/CAR.VIV", "carp.txt"}, std::string(64, 'c')};
  r.Result.Tests[0].Before.Value.reset();
  r.Result.Tests[0].After.Value = 12.3;
  r.Result.Tests[0].AfterError.ResultDelta.reset();
  r.Result.StepRaw.reset();
  const std::string html = page(r);
  EXPECT_NE(html.find("<dt>Reference chassis</dt><dd>/cars/sport/CAR.VIV::carp.txt<br><code>cccc"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>Test result (s)</td><td>6.2500</td><td>—</td><td>12.3000</td></tr>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>Result difference (s)</td><td>1.2500</td><td>—</td></tr>"), std::string::npos);
  EXPECT_NE(html.find("within observed bins: 0.100 → 0.050 m/s².</p>"), std::string::npos);
  EXPECT_EQ(html.find("Direct fit before smoothing"), std::string::npos);
}

TEST(ReportsACCFitHTML, TheCapWarningNeedsMoreThanAQuarterKilometrePerHour) {
  // The cap is 200 km/h: a peak of 200.25 gets no warning but 200.3 does, so the peak must exceed
  // the cap by more than 0.25.
  for (const auto& [peak, warned] : {std::pair{200.2, false}, std::pair{200.25, false}, std::pair{200.3, true}}) {
    ACCFitReport r = report(1);
    r.Result.Tests[0].Reference.PeakKMH = peak;
    const std::string html = page(r);
    EXPECT_EQ(html.find("higher speed than the destination TXT's AI speed cap") != std::string::npos, warned) << peak;
  }
}

TEST(ReportsACCFitHTML, OutsideTextsAreEscaped) {
  // Paths, scenario IDs and driver modes are escaped, with quotes turned into numeric entities, so
  // none of them can open a tag.
  ACCFitReport r = report(1);
  r.Target.Source.Path = "/cars/<script>&\"'/CAR.VIV";
  r.Result.Tests[0].Scenario.ID = "<b>x</b>";
  r.Result.Player.Mode = "<i>";
  const std::string html = page(r);
  EXPECT_NE(html.find("/cars/&lt;script&gt;&amp;&#34;&#39;/CAR.VIV"), std::string::npos);
  EXPECT_NE(html.find("<h2>&lt;b&gt;x&lt;/b&gt;</h2>"), std::string::npos);
  EXPECT_NE(html.find("player strategy &lt;i&gt;"), std::string::npos);
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>x"), std::string::npos);
}

TEST(ReportsACCFitHTML, AChartErrorWritesNothing) {
  // Charts are made in order: the curve, then speed and acceleration per
  // test; the sixth is the third test's speed chart.
  int made = 0;
  // Wraps each plot title in an svg tag and fails on the sixth call.
  const SVGRenderer failing = [&](const charts::Plot& plot) -> Result<std::string> {
    if (++made == 6) return fail("svg: broken pipe");
    return "<svg>" + plot.Title + "</svg>";
  };
  Sink sink;
  // Three tests make seven charts. The failure at the sixth stops rendering, so made ends at 6
  // rather than 7, and nothing reaches the writer.
  const Status s = writeACCFitHTMLWith(sink.writer(), report(3), failing);
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "svg: broken pipe");
  EXPECT_EQ(made, 6);
  EXPECT_EQ(sink.writes, 0);
}

TEST(ReportsACCFitHTML, TheWritersErrorIsReturned) {
  // The writer fails on its first and only write, and its message comes back unchanged.
  const Status s = WriteACCFitHTML([](std::span<const std::uint8_t>) -> Status { return fail("disk full"); }, report(1));
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message(), "disk full");
}

}  // namespace
}  // namespace kelmor::reports
