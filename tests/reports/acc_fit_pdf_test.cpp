/*
 * Checks the PDF form of the fit report at two levels. accFitSections turns a report into
 * sections: a summary, one section per test and a final curve table. The tests compare their
 * titles, headers and rows cell by cell. WriteACCFitPDF then lays the sections out on pages, and
 * PdfProbe reads the file back to check its validity, metadata, page size and the text on each
 * page.
 */
#include "reports/acc_fit_pdf.h"

#include "acc_fit_fixture.h"
#include "support/pdf_probe.h"

#include <gtest/gtest.h>

#include <string>

namespace kelmor::reports {
namespace {

using testing::report;
using Sink = testsupport::ByteSink;
using Rows = std::vector<std::vector<std::string>>;

// .at throws on a missing section or table, so a short result fails the test instead of reading
// past the end.
const section& table(const std::vector<reportSection>& s, std::size_t sec, std::size_t tab) { return s.at(sec).Tables.at(tab); }

TEST(ReportsACCFitPDF, SectionsFollowTheTests) {
  // For both counts tried there are two more sections than tests: the summary with the curve chart
  // first, the curve table last.
  for (int tests : {0, 2}) {
    const std::vector<reportSection> s = accFitSections(report(tests));
    ASSERT_EQ(s.size(), static_cast<std::size_t>(tests + 2)) << tests;
    EXPECT_EQ(s.front().Tables.size(), 1u);
    ASSERT_EQ(s.front().Charts.size(), 1u);
    EXPECT_EQ(s.front().Charts[0].Title, "Full ACC0–ACC7 curve");
    for (int i = 1; i <= tests; ++i) {
      ASSERT_EQ(s[i].Tables.size(), 2u);
      ASSERT_EQ(s[i].Charts.size(), 2u);
      EXPECT_EQ(s[i].Charts[0].Title, s[i].Tables[0].Title + " · Speed from start");
      EXPECT_EQ(s[i].Charts[1].Title, s[i].Tables[0].Title + " · Acceleration from start");
      EXPECT_EQ(s[i].Tables[1].Title, "Results and deviations from player");
    }
    EXPECT_EQ(s.back().Tables.size(), 1u);
    EXPECT_TRUE(s.back().Charts.empty());
    EXPECT_EQ(s.back().Tables[0].Title, "ACC0–ACC7 · all 112 points");
  }
}

TEST(ReportsACCFitPDF, SummaryRowsAndTheChassisRow) {
  ACCFitReport r = report(0);
  // Difficulty 2 is shown as Champion. The loss prints with six significant digits, as on the HTML
  // page.
  const Rows want = {
      {"Destination TXT", "/cars/sedan/CAR.VIV::carp.txt"},
      {"Reference drivetrain", "/cars/sport/carp.zrk"},
      {"Player strategy", "manual-optimized"},
      {"AI driver", "Champion (difficulty 2), profile 5"},
      {"TXT AI speed cap", "200.00 km/h"},
      {"Method", "Smoothed in observed speed bins; retuned using the simulated test results."},
      {"Fit loss", "0.123457 → 0.0123457 (57 trials)"},
      {"Curve smoothness", "Largest adjacent change within observed bins: 0.100 → 0.050 m/s². Direct fit before "
                           "smoothing: 0.200 m/s²; loss 0.0123457."},
  };
  const section summary = table(accFitSections(r), 0, 0);
  EXPECT_EQ(summary.Title, "Fit summary");
  EXPECT_EQ(summary.Headers, (std::vector<std::string>{"Item", "Value"}));
  EXPECT_EQ(summary.Rows, want);

  // An unknown difficulty of 7 falls back to a plain AI label, and a chassis adds a ninth row at
  // the end.
  r.Chassis = ACCFitSource{{"/cars/sport/CAR.VIV", "carp.txt"}, ""};
  r.Result.Driver.Difficulty = 7;
  const Rows rows = table(accFitSections(r), 0, 0).Rows;
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[3][1], "AI (difficulty 7), profile 5");
  EXPECT_EQ(rows[8], (std::vector<std::string>{"Reference chassis", "/cars/sport/CAR.VIV::carp.txt"}));
}

TEST(ReportsACCFitPDF, ConditionsAndTheCapRow) {
  // The same margin as the HTML page: only a peak more than 0.25 km/h over the 200 km/h cap adds
  // the speed-cap row, as the last row.
  for (const auto& [peak, warned] : {std::pair{200.25, false}, std::pair{200.3, true}}) {
    ACCFitReport r = report(1);
    r.Result.Tests[0].Reference.PeakKMH = peak;
    const section c = table(accFitSections(r), 1, 0);
    EXPECT_EQ(c.Title, "0-100");
    EXPECT_EQ(c.Headers, (std::vector<std::string>{"Conditions and gates", "Value"}));
    Rows want = {
        {"Road", "Grade 2.5% · material 3 · weather 1 · max 30 s"},
        {"Start and finish gates", "Start 0 km/h · 0 → 100 km/h · distance 0 m"},
        {"Player launch and upshifts (RPM)", "4000 · 6500 6800"},
    };
    if (warned) want.push_back({"Speed cap", "The player exceeded the destination TXT AI speed cap."});
    EXPECT_EQ(c.Rows, want) << peak;
  }
}

TEST(ReportsACCFitPDF, ResultRowsShowDashesForWhatIsAbsent) {
  ACCFitReport r = report(1);
  simulation::ACCFitTest& t = r.Result.Tests[0];
  t.Before.Value.reset();
  t.After.Value = 12.3;
  t.BeforeError.ResultDelta.reset();
  t.BeforeError.ResultPercent.reset();
  const section s = table(accFitSections(r), 1, 1);
  EXPECT_EQ(s.Headers, (std::vector<std::string>{"Metric", "Player", "AI before", "AI fitted"}));
  // The player column shows dashes in every deviation row, and the percent prints with three
  // decimals here. Peak Δ and common trace read 0.000 because the fixture never sets them.
  const Rows want = {
      {"Status", "ok", "ok", "ok"},
      {"Result (s)", "6.2500", "—", "12.3000"},
      {"Peak (km/h)", "150.000", "140.000", "149.000"},
      {"Result Δ (s)", "—", "—", "0.1250"},
      {"Result Δ (%)", "—", "—", "2.000"},
      {"Peak Δ (km/h)", "—", "0.000", "0.000"},
      {"Common trace (s)", "—", "0.000", "0.000"},
      {"Speed error (km/h)\nBias / MAE / RMSE / max |Δ|", "—", "-1.500 / 1.500 / 2.000 / 3.250",
       "0.000 / 0.000 / 0.000 / 0.000"},
      {"Acceleration error (m/s²)\nBias / MAE / RMSE / max |Δ|", "—", "0.000 / 0.000 / 0.000 / 0.000",
       "0.100 / 0.200 / 0.300 / 0.400"},
  };
  EXPECT_EQ(s.Rows, want);
}

TEST(ReportsACCFitPDF, TheCurveTableHoldsEveryBin) {
  // With no tests, section 1 is the curve table. Its rows run from ACC0[0] to ACC7[13] in bin
  // order, 14 per table.
  const section s = table(accFitSections(report(0)), 1, 0);
  EXPECT_EQ(s.Headers,
            (std::vector<std::string>{"Entry", "Speed bin (km/h)", "Before (m/s²)", "Fitted (m/s²)", "Tests observing bin"}));
  ASSERT_EQ(s.Rows.size(), 112u);
  EXPECT_EQ(s.Rows[13], (std::vector<std::string>{"ACC0[13]", "46.8–50.4", "4.61", "5.11", "2"}));
  EXPECT_EQ(s.Rows[111], (std::vector<std::string>{"ACC7[13]", "399.6+", "1.67", "2.17", "0"}));
}

TEST(ReportsACCFitPDF, TheDocumentRepeatsTheCurveHeaderOnEveryPageItSpans) {
  Options settings = DefaultOptions();
  settings.Paper = "";  // empty: A4
  Sink sink;
  const Status s = WriteACCFitPDF(sink.writer(), report(2), settings);
  ASSERT_TRUE(s) << s.error().message();
  testsupport::PdfProbe pdf(sink.text());
  const testsupport::ToolRun check = pdf.check();
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(pdf.info("Title"), "TXT AI acceleration fit");
  // 595.276 × 841.89 points is A4 in PDF units, so the empty paper name did select A4.
  EXPECT_NE(pdf.info("Page size").find("595.276 x 841.89"), std::string::npos) << pdf.info("Page size");
  const int pages = pdf.pages();
  ASSERT_GT(pages, 2);

  int first = 0;  // the page where the curve table starts
  // Finds the first page that carries the curve table's title. Every later page is taken to belong
  // to that table, since it is the last section.
  for (int p = 1; p <= pages && first == 0; ++p) {
    if (pdf.text(p).find("ACC0–ACC7 · all 112 points") != std::string::npos) first = p;
  }
  ASSERT_GT(first, 0);
  EXPECT_LT(first, pages);  // 112 rows run over more than one page
  for (int p = first; p <= pages; ++p) {
    const std::string text = pdf.text(p);
    EXPECT_NE(text.find("Speed bin (km/h)"), std::string::npos) << "page " << p;
    EXPECT_NE(text.find("Tests observing bin"), std::string::npos) << "page " << p;
  }
  const std::string all = pdf.text();
  // The footer gives the timestamp in ISO form, without its half second.
  EXPECT_NE(all.find("2025-12-16T00:00:00Z | straight-stand/32"), std::string::npos);
  EXPECT_NE(all.find("ACC7[13]"), std::string::npos);
  EXPECT_NE(all.find("399.6+"), std::string::npos);
}

TEST(ReportsACCFitPDF, AFitWithoutTestsHasOnlyTheSummaryCurveAndTable) {
  Sink sink;
  // A default-constructed Options is enough to produce a valid file.
  ASSERT_TRUE(WriteACCFitPDF(sink.writer(), report(0), Options{}));
  testsupport::PdfProbe pdf(sink.text());
  EXPECT_EQ(pdf.check().status, 0);
  const std::string all = pdf.text();
  EXPECT_NE(all.find("Fit summary"), std::string::npos);
  EXPECT_NE(all.find("Full ACC0–ACC7 curve"), std::string::npos);
  EXPECT_NE(all.find("all 112 points"), std::string::npos);
  EXPECT_EQ(all.find("Results and deviations"), std::string::npos);
  EXPECT_EQ(all.find("Speed from start"), std::string::npos);
}

TEST(ReportsACCFitPDF, APageWriterFailureWritesNothing) {
  Options settings;
  settings.Paper = "A11";  // not a paper the writer knows
  Sink sink;
  // The unknown paper fails before any byte is written, so the sink records no writes.
  const Status s = WriteACCFitPDF(sink.writer(), report(1), settings);
  EXPECT_FALSE(s);
  EXPECT_EQ(sink.writes, 0);
}

}  // namespace
}  // namespace kelmor::reports
