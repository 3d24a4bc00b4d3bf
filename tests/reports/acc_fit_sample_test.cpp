// A real fit over two sample cars, written out the way the calibration
// screen saves it: every file through the atomic publisher.
#include "base/json_value.h"
#include "base/publish.h"
#include "base/sha256.h"
#include "reports/acc_fit_pdf.h"
#include "support/pdf_probe.h"
#include "support/read_file.h"
#include "support/temp_dir.h"
#include "vehicle/library/read.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelmor::reports {
namespace {

// Runs a real ACC fit over sample cars and writes it out the way the calibration screen saves it.
// `load` reads one entry from a sample archive and records its path, entry and SHA-256.
// `sampleReport` parses the sedan's text as the target, the sport car's ZRK entry as the reference
// and its CARP text as the chassis. It then fits over the 0-100 scenario alone and fills an
// `ACCFitReport`. The test publishes that report as JSON, HTML and PDF, checks the key content of
// each, and checks that the folder then holds exactly those three files.
std::string sample(const std::string& car) { return std::string(KELMOR_SOURCE_DIR) + "/samples/DATA/CARS/" + car + "/CAR.VIV"; }

struct Loaded {
  ACCFitSource source;
  std::string bytes;
};

// A failed read is recorded as a non-fatal expectation, and an empty `Loaded` is returned. The
// later parse then fails and `sampleReport` stops at its own check instead of the test crashing
// here.
Loaded load(const std::string& car, const std::string& entry) {
  Result<std::string> bytes = library::Read(sample(car), entry);
  EXPECT_TRUE(bytes) << car << "::" << entry << ": " << (bytes ? "" : bytes.error().message());
  if (!bytes) return {};
  return {{{sample(car), entry}, sha256Hex(*bytes)}, *bytes};
}

// The sedan's computer driver fitted to the sport car's ZRK twin, whose
// chassis is the sport car's CARP text.
ACCFitReport sampleReport() {
  const Loaded target = load("sedan", "carp.txt");
  const Loaded reference = load("sport", "carp.zrk");
  const Loaded chassis = load("sport", "carp.txt");
  Result<vehicle::Document> t = vehicle::Parse(vehicle::Kind::TXT, target.bytes);
  Result<vehicle::Document> r = vehicle::Parse(vehicle::Kind::ZRK, reference.bytes);
  Result<carp::Document> c = carp::Parse(chassis.bytes);
  // If any parse failed, a default report is returned, and the test then stops at its check for
  // exactly one fitted test.
  EXPECT_TRUE(t && r && c);
  if (!t || !r || !c) return {};

  simulation::ACCFitSpec spec;
  // Only the 0-100 scenario is kept, so the fit runs one test, which the test below relies on.
  for (const simulation::Scenario& s : simulation::Standard()) {
    if (s.ID == "0-100") spec.Tests.push_back(s);
  }
  spec.Reference.Seconds = 30;
  spec.Target.Seconds = 30;
  spec.Driver.Difficulty = 3;
  // The chassis is passed by address from the parsed result, which stays alive until `FitACC`
  // returns.
  Result<simulation::ACCFitResult> fit = simulation::FitACC(Context(), *t, *r, &*c, spec);
  EXPECT_TRUE(fit) << (fit ? "" : fit.error().message());
  if (!fit) return {};

  ACCFitReport report;
  report.Generated = Time::now();
  report.Target = target.source;
  report.Reference = reference.source;
  report.Chassis = chassis.source;
  report.Result = std::move(*fit);
  return report;
}

TEST(ReportsACCFitSample, AFitOverSampleCarsIsSavedInEveryFormat) {
  const ACCFitReport report = sampleReport();
  ASSERT_EQ(report.Result.Tests.size(), 1u);
  testsupport::TempDir dir("accfit");
  const std::string json = dir.path("ai-acc-fit.json"), html = dir.path("ai-acc-fit.html"),
                    pdf = dir.path("ai-acc-fit.pdf");
  // Each format goes through `Publish` with its own writer callback; an `ASSERT` stops the test at
  // the first format that fails to save.
  ASSERT_TRUE(Publish(json, false, [&](const Writer& w) { return WriteACCFitJSON(w, report); }));
  ASSERT_TRUE(Publish(html, false, [&](const Writer& w) { return WriteACCFitHTML(w, report); }));
  ASSERT_TRUE(Publish(pdf, false, [&](const Writer& w) { return WriteACCFitPDF(w, report, DefaultOptions()); }));

  const nlohmann::json doc = nlohmann::json::parse(testsupport::readFile(json));
  EXPECT_EQ(doc["schema_version"], 1);
  EXPECT_EQ(doc["reference_chassis"]["source"]["entry"], "carp.txt");
  // 112 points means 8 tables (ACC0 to ACC7) of 14 speed bins each, the last being ACC7[13], which
  // the PDF check looks for.
  EXPECT_EQ(doc["acc_curve"].size(), 112u);
  EXPECT_EQ(doc["fit"]["tests"][0]["scenario"]["id"], "0-100");
  EXPECT_GT(doc["fit"]["trials"].get<int>(), 1);
  // The fit must not end worse than it started, and it must have tried more than one candidate.
  EXPECT_LE(doc["fit"]["loss_after"].get<double>(), doc["fit"]["loss_before"].get<double>());

  const std::string page = testsupport::readFile(html);
  EXPECT_NE(page.find("<dt>Reference chassis</dt>"), std::string::npos);
  EXPECT_NE(page.find("<h2>0-100</h2>"), std::string::npos);
  EXPECT_NE(page.find("AI difficulty 3"), std::string::npos);

  const testsupport::PdfProbe probe(testsupport::readFile(pdf));
  const testsupport::ToolRun check = probe.check();
  EXPECT_EQ(check.status, 0) << check.output;
  const std::string text = probe.text();
  EXPECT_NE(text.find("Reference chassis"), std::string::npos);
  EXPECT_NE(text.find("Legend (difficulty 3), profile 0"), std::string::npos);
  EXPECT_NE(text.find("ACC7[13]"), std::string::npos);
  // Exactly three entries means the three outputs alone, so the publisher left no temporary files
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);  // no temporary file left
}

}  // namespace
}  // namespace kelmor::reports
