#include "vehicle/library/row_specs.h"

// The engine analysis (Engine, Specs) of package vehicle is not there yet.
// When it is: Row gets `std::optional<vehicle::Specs> Specs;`, fillSpecs
// sets it from doc.Engine() when that succeeds, hasSpecs tests it,
// applyChassisMass parses the CARP text (record 2, one value above 0: mass,
// and KWPerTonne = 1000 * PeakKW / mass when the mass is not positive yet),
// and writeSpecsField writes it with fieldOmitEmpty("specs", ...).

namespace kelmor::library {

void fillSpecs(Row&, const vehicle::Document&) {}

bool hasSpecs(const Row&) { return false; }

void applyChassisMass(Row&, std::string_view) {}

void writeSpecsField(JsonWriter&, const Row&) {}

}  // namespace kelmor::library
