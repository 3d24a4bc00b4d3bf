// The parameter image of a CARP document and the check that its engine and
// gearboxes are usable by the physics. Internal to the package: callers go
// through Physics and Validate of Document.
#pragma once

#include "base/error.h"
#include "formats/carp/document.h"
#include "sim/params.h"

namespace kelmor::vehicle {

// Builds the 1,124-byte image from the document's stock view, taking the
// stock default for a multi-value record the view lacks. Without a document:
// "the paired Legacy CARP is required".
Result<sim::PhysicsParameters> legacyImage(const carp::Document* doc);

// Refuses an image whose RPM range, mass, drag calibration speed or gear
// slots the physics cannot run.
Status legacyEngineCheck(const sim::PhysicsParameters& image);

}  // namespace kelmor::vehicle
