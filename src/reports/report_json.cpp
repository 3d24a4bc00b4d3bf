/*
 * Maps the report's records to JSON keys through compile-time field tables, and provides a writer
 * for each record plus one reader for Options. Each table pairs a key with a member pointer.
 * jsonFieldOmitEmpty leaves an empty member out, and jsonFieldNullIfEmpty writes it as null.
 * ReportData's options, details, references and reference profiles are record types with their own
 * tables here.
 */
#include "base/json_fields.h"
#include "reports/report.h"

namespace kelmor::reports {

namespace {

// readJsonRecord reads Options back through this same table, so renaming a key changes both what
// is written and what is accepted on input.
constexpr auto optionsFields = jsonFields(
    jsonField("title", &Options::Title), jsonField("language", &Options::Language),
    jsonField("layout", &Options::Layout), jsonField("paper", &Options::Paper),
    jsonField("landscape", &Options::Landscape), jsonField("precision", &Options::Precision),
    jsonField("omit_charts", &Options::NoCharts), jsonField("omit_rankings", &Options::NoRankings),
    jsonField("omit_specs", &Options::NoSpecs), jsonFieldOmitEmpty("omit_diagnostics", &Options::NoDiagnostics),
    jsonFieldOmitEmpty("vehicle_avatars", &Options::VehicleAvatars),
    jsonFieldOmitEmpty("detail_ids", &Options::DetailIDs));

// The configuration row is always written. An empty dyno is left out, while empty Manual and
// Automatic entries are written as null instead of being dropped.
constexpr auto detailFields =
    jsonFields(jsonField("configuration", &Detail::Row), jsonFieldOmitEmpty("dyno", &Detail::Dyno),
               jsonFieldNullIfEmpty("Manual", &Detail::Manual), jsonFieldNullIfEmpty("Automatic", &Detail::Automatic));

// Every field is written, even when empty.
constexpr auto refResultFields =
    jsonFields(jsonField("Car", &RefResult::Car), jsonField("Test", &RefResult::Test), jsonField("Match", &RefResult::Match));

constexpr auto refProfileFields = jsonFields(jsonField("vehicle_id", &RefProfile::VehicleID),
                                             jsonField("car", &RefProfile::Car), jsonField("profile", &RefProfile::Profile));

// The portraits are loaded for one export and never written.
constexpr auto reportFields = jsonFields(
    jsonField("schema_version", &ReportData::Schema), jsonField("generated", &ReportData::Generated),
    jsonField("options", &ReportData::Options), jsonFieldNullIfEmpty("vehicles", &ReportData::Vehicles),
    jsonFieldNullIfEmpty("results", &ReportData::Results), jsonFieldOmitEmpty("rankings", &ReportData::Rankings),
    jsonFieldOmitEmpty("charts", &ReportData::Charts), jsonFieldOmitEmpty("details", &ReportData::Details),
    jsonFieldOmitEmpty("references", &ReportData::References),
    jsonFieldOmitEmpty("reference_profiles", &ReportData::ReferenceProfiles),
    jsonFieldOmitEmpty("diagnostics", &ReportData::Diagnostics));

}  // namespace

// Each overload only hands its record and the matching table to the generic field code, so adding
// or renaming a key means editing only its table.
void writeJson(JsonWriter& w, const Options& o) { writeJsonFields(w, o, optionsFields); }
// The status from readJsonFields is returned unchanged.
Status readJsonRecord(const JsonIn& in, Options& o) { return readJsonFields(in, o, optionsFields); }
void writeJson(JsonWriter& w, const Detail& d) { writeJsonFields(w, d, detailFields); }
void writeJson(JsonWriter& w, const RefResult& r) { writeJsonFields(w, r, refResultFields); }
void writeJson(JsonWriter& w, const RefProfile& r) { writeJsonFields(w, r, refProfileFields); }
void writeJson(JsonWriter& w, const ReportData& r) { writeJsonFields(w, r, reportFields); }

}  // namespace kelmor::reports
