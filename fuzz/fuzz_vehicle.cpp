// Any CARP or ZRK text the format readers accept must go through the
// document operations, the engine analysis and the conversions without a
// crash, and every failing edit must leave the document exactly as it was.
#include "vehicle/compare.h"
#include "vehicle/conversions.h"
#include "vehicle/document.h"
#include "vehicle/engine.h"
#include "vehicle/powertrain.h"
#include "vehicle/templates.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using kelmor::vehicle::Document;

// The check compares written bytes and runs only on failure; a document whose Bytes() gives
// nothing compares as empty text.
void mustBeUnchangedOnError(const kelmor::Status& status, const Document& doc, const std::string& before) {
  if (!status && doc.Bytes().value_or("") != before) std::abort();
}

// Every analysis of the engine view, and a powertrain built from it.
void analyse(const kelmor::vehicle::Engine& e, const Document& kind, const Document& target) {
  // Probes a negative speed, zero, a middle value and one far beyond any redline; the results are
  // not checked.
  for (double rpm : {-1.0, 0.0, 2750.0, 1e9}) (void)e.TorqueAt(rpm);
  // With a positive redline, Dyno must give exactly the number of points asked for.
  if (e.Redline > 0 && e.Dyno(11).size() != 11) std::abort();
  (void)e.Specs();
  for (bool automatic : {false, true}) {
    (void)e.Gears(automatic);
    const auto road = e.RoadLoad(automatic, 0.4, 0.55);
    // For both gearbox kinds a road load is either empty or exactly 201 points.
    if (!road.empty() && road.size() != 201) std::abort();
  }
  kelmor::vehicle::PowertrainRequest request;
  // Five manual forward gears but only two manual ratios.
  request.ManualForward = 5;
  request.AutomaticForward = 3;
  request.Manual = {1.1, 0.9};
  request.Redline = e.Redline + 500;
  request.PeakKW = 150;
  (void)kelmor::vehicle::BuildPowertrain(e, request, kind, target);
}

// A failing in-place gearbox resize must leave the document as it was.
void resize(const Document& doc) {
  // Manual to 1, automatic to 4 and manual to 6, each on its own fresh copy so one resize's
  // success cannot change the next one's starting point.
  for (auto [automatic, forward] : {std::pair{false, 1}, {true, 4}, {false, 6}}) {
    Document copy = doc;
    const std::string before = copy.Bytes().value_or("");
    mustBeUnchangedOnError(kelmor::vehicle::ResizeForwardGears(copy, automatic, forward), copy, before);
  }
}

void fuzzTXT(std::string_view input) {
  auto parsed = kelmor::vehicle::Parse(kelmor::vehicle::Kind::TXT, input);
  if (!parsed) return;
  Document doc = std::move(*parsed);
  const std::string before = doc.Bytes().value_or("");

  auto image = doc.Physics();
  // A document yields physics exactly when it validates; either disagreement aborts.
  if (image.has_value() != doc.Validate().has_value()) std::abort();
  (void)doc.Fields();
  (void)doc.LegacyGearTables();
  (void)doc.LegacyTorqueWarning();

  auto table = doc.AIAcceleration();
  // Every parsed CARP text must expose an AI acceleration table of exactly 112 values.
  if (!table || table->size() != 112) std::abort();
  std::vector<double> edited = *table;
  // Steps by 13 from 0, so indices 0, 13, …, 104 (nine values) change.
  for (std::size_t i = 0; i < edited.size(); i += 13) edited[i] += 0.5;
  mustBeUnchangedOnError(doc.SetAIAcceleration(edited), doc, before);

  // Copied after SetAIAcceleration, which may have succeeded, so the copy gets its own baseline.
  Document copy = doc;
  const std::string copyBefore = copy.Bytes().value_or("");
  const auto fields = doc.Fields();
  if (fields.empty()) std::abort();  // a CARP text has at least one record
  mustBeUnchangedOnError(copy.Apply(fields.front().Key, {1.5, 300}), copy, copyBefore);
  // The first Apply may have succeeded, so the next check compares against the bytes as they are
  // now.
  const std::string afterFirst = copy.Bytes().value_or("");
  mustBeUnchangedOnError(copy.Apply("17", {1, 300}), copy, afterFirst);

  // A CARP document serves as both the kind and the target of the powertrain.
  if (auto engine = kelmor::vehicle::EngineOf(doc)) analyse(*engine, doc, doc);
  resize(doc);
  (void)kelmor::vehicle::ToExtendedGears(doc, 0, 0);
  (void)kelmor::vehicle::ToExtendedGears(doc, 9, 2);
  (void)kelmor::vehicle::ScaleCurve(doc, 1.5);
  (void)kelmor::vehicle::CopyGearbox(doc, true);
  (void)kelmor::vehicle::Compare({doc, copy});
}

void fuzzZRK(std::string_view input) {
  auto parsed = kelmor::vehicle::Parse(kelmor::vehicle::Kind::ZRK, input);
  if (!parsed) return;
  Document doc = std::move(*parsed);
  // A parsed ZRK profile that fails Validate aborts.
  if (!doc.Validate()) std::abort();  // the reader only gives profiles that pass the engine check
  (void)doc.Fields();

  // Built once per run and shared by every input as the legacy chassis for physics, conversions
  // and comparison.
  static const auto chassis = kelmor::vehicle::EmptyLegacy();
  (void)doc.Physics(chassis->TXT());
  (void)doc.EffectiveLegacy(chassis->TXT());

  const std::string before = doc.Bytes().value_or("");
  for (int step : {1, 250, 777}) {
    auto resampled = kelmor::vehicle::ResampleCurve(doc, step);
    // When resampling succeeds, the new document's step must equal the one asked for.
    if (resampled.status && resampled.document.ZRK()->Step != step) std::abort();
  }
  mustBeUnchangedOnError(doc.Apply("step", {333}), doc, before);
  // Re-baselined because the step edit may have succeeded.
  const std::string afterStep = doc.Bytes().value_or("");
  mustBeUnchangedOnError(doc.Apply("manual.count", {12}), doc, afterStep);

  if (auto engine = kelmor::vehicle::EngineOf(doc)) analyse(*engine, doc, *chassis);
  resize(doc);
  (void)kelmor::vehicle::ToLegacyGears(doc, *chassis, 0, 0);
  (void)kelmor::vehicle::ToLegacyGears(doc, *chassis, 2, 6);
  (void)kelmor::vehicle::BlendCurve(doc, *chassis, 0.5);
  (void)kelmor::vehicle::CopyGearbox(doc, false);
  (void)kelmor::vehicle::Compare({doc, *chassis});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Empty input returns early because the first byte is needed to pick the format.
  if (size == 0) return 0;
  // The first byte picks the format.
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // An odd first byte sends the rest to the ZRK reader, an even one to the CARP text reader.
  if (data[0] & 1) {
    fuzzZRK(input);
  } else {
    fuzzTXT(input);
  }
  return 0;
}
