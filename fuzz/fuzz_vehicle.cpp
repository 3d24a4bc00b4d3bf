// Any CARP or ZRK text the format readers accept must go through the
// document operations without a crash, and every failing edit must leave
// the document exactly as it was.
#include "vehicle/document.h"
#include "vehicle/templates.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using kelmor::vehicle::Document;

void mustBeUnchangedOnError(const kelmor::Status& status, const Document& doc, const std::string& before) {
  if (!status && doc.Bytes().value_or("") != before) std::abort();
}

void fuzzTXT(std::string_view input) {
  auto parsed = kelmor::vehicle::Parse("txt", input);
  if (!parsed) return;
  Document doc = std::move(*parsed);
  const std::string before = doc.Bytes().value_or("");

  auto image = doc.Physics();
  if (image.has_value() != doc.Validate().has_value()) std::abort();
  (void)doc.Fields();
  (void)doc.LegacyGearTables();
  (void)doc.LegacyTorqueWarning();

  auto table = doc.AIAcceleration();
  if (!table || table->size() != 112) std::abort();
  std::vector<double> edited = *table;
  for (std::size_t i = 0; i < edited.size(); i += 13) edited[i] += 0.5;
  mustBeUnchangedOnError(doc.SetAIAcceleration(edited), doc, before);

  Document copy = doc;
  const std::string copyBefore = copy.Bytes().value_or("");
  const auto fields = doc.Fields();
  if (fields.empty()) std::abort();  // a CARP text has at least one record
  mustBeUnchangedOnError(copy.Apply(fields.front().Key, {1.5, 300}), copy, copyBefore);
  const std::string afterFirst = copy.Bytes().value_or("");
  mustBeUnchangedOnError(copy.Apply("17", {1, 300}), copy, afterFirst);
}

void fuzzZRK(std::string_view input) {
  auto parsed = kelmor::vehicle::Parse("zrk", input);
  if (!parsed) return;
  Document doc = std::move(*parsed);
  if (!doc.Validate()) std::abort();  // the reader only gives profiles that pass the engine check
  (void)doc.Fields();

  static const auto chassis = kelmor::vehicle::EmptyLegacy();
  (void)doc.Physics(chassis->TXT());
  (void)doc.EffectiveLegacy(chassis->TXT());

  const std::string before = doc.Bytes().value_or("");
  for (int step : {1, 250, 777}) {
    auto resampled = kelmor::vehicle::ResampleCurve(doc, step);
    if (resampled.error && resampled.document.ZRK()->Step != step) std::abort();
  }
  mustBeUnchangedOnError(doc.Apply("step", {333}), doc, before);
  const std::string afterStep = doc.Bytes().value_or("");
  mustBeUnchangedOnError(doc.Apply("manual.count", {12}), doc, afterStep);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the format.
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    fuzzZRK(input);
  } else {
    fuzzTXT(input);
  }
  return 0;
}
