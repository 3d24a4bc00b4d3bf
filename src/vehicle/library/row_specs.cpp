#include "vehicle/library/row_specs.h"

#include "formats/carp/document.h"
#include "vehicle/engine.h"

namespace kelmor::library {

void fillSpecs(Row& row, const vehicle::Document& doc) {
  // An engine that cannot be analysed leaves the row without figures; the
  // validation that follows says why.
  if (Result<vehicle::Engine> engine = vehicle::EngineOf(doc)) row.Specs = engine->Specs();
}

bool hasSpecs(const Row& row) { return row.Specs.has_value(); }

void applyChassisMass(Row& row, std::string_view carpBytes) {
  if (!row.Specs || row.Specs->MassKg > 0) return;
  if (Result<carp::Document> chassis = carp::Parse(carpBytes)) applyChassisMass(row, *chassis);
}

void applyChassisMass(Row& row, const carp::Document& chassis) {
  if (!row.Specs || row.Specs->MassKg > 0) return;
  const std::vector<double> mass = vehicle::MassValues(vehicle::Document(), &chassis);
  if (mass.size() != 1 || !(mass[0] > 0)) return;
  row.Specs->MassKg = mass[0];
  row.Specs->KWPerTonne = 1000 * row.Specs->PeakKW / mass[0];
}

}  // namespace kelmor::library
