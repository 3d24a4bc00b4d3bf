/*
 * Maps rows, diagnostics and catalogs to JSON through one field table per type. The row table is
 * used by both writeJson and readJsonRecord, so a key added or renamed there is written and read
 * the same way.
 */
#include "vehicle/library/row.h"

#include "base/json_fields.h"

namespace kelmor::library {

// Fields marked OmitEmpty are left out when empty, so a row that cannot be read has no hash, specs
// or car_id key, while source, IDs, car, upgrade and format are always written.
constexpr auto rowFields = jsonFields(
    jsonField("source", &Row::Source),
    jsonField("configuration_id", &Row::ID),
    jsonField("vehicle_id", &Row::VehicleID),
    jsonField("car", &Row::Car),
    jsonFieldOmitEmpty("class", &Row::Class),
    jsonFieldOmitEmpty("car_id", &Row::CarID),
    jsonFieldOmitEmpty("fedata_serial", &Row::Serial),
    jsonField("upgrade", &Row::Level),
    jsonField("format", &Row::Kind),
    jsonFieldOmitEmpty("hash", &Row::Hash),
    jsonFieldOmitEmpty("specs", &Row::Specs),
    jsonFieldOmitEmpty("issue", &Row::Issue),
    jsonFieldOmitEmpty("override_count", &Row::OverrideCount));

void writeJson(JsonWriter& w, const Row& row) { writeJsonFields(w, row, rowFields); }
Status readJsonRecord(const JsonIn& in, Row& row) { return readJsonFields(in, row, rowFields); }

// Diagnostics and catalogs are only written here.
constexpr auto diagnosticFields = jsonFields(
    jsonField("path", &Diagnostic::Path),
    jsonField("message", &Diagnostic::Message));

void writeJson(JsonWriter& w, const Diagnostic& d) { writeJsonFields(w, d, diagnosticFields); }

constexpr auto catalogFields = jsonFields(
    jsonField("configurations", &Catalog::Rows),
    jsonField("diagnostics", &Catalog::Diagnostics));

void writeJson(JsonWriter& w, const Catalog& c) { writeJsonFields(w, c, catalogFields); }

}  // namespace kelmor::library
