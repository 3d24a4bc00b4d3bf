// The engine figures of a row (mass, peak power and torque, power band,
// gear counts, redline). They come from the engine analysis of package
// vehicle; these functions and the row's JSON field list are the only
// code that touches them, so that the row gains them in one place.
#pragma once

#include "formats/carp/document.h"
#include "vehicle/document.h"
#include "vehicle/library/row.h"

#include <string_view>

namespace kelmor::library {

// Sets the row's figures from a parsed document; a document whose engine
// cannot be built leaves them absent.
void fillSpecs(Row& row, const vehicle::Document& doc);
// Whether the row has figures.
bool hasSpecs(const Row& row);
// For a ZRK row whose figures have no mass: the mass from record 2 of the
// paired CARP text (exactly one value above 0) and the power per tonne
// that follows from it. From the text's bytes, or from the text already
// parsed, which spares a caller that has it a second parse.
void applyChassisMass(Row& row, std::string_view carpBytes);
void applyChassisMass(Row& row, const carp::Document& chassis);

}  // namespace kelmor::library
