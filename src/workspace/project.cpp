/*
 * Reads project.json and maps each workspace record to and from JSON. ReadProject reads into a
 * fresh record and accepts only the current schema. Each struct has one constexpr field table that
 * serves both writeJson and readJsonRecord, so the key names and omission rules are the same on
 * save and load. Keys are written in table order. When Project's table reaches a nested type, such
 * as a preset, comparison setup, chart point, window or replay options, the matching overload here
 * or in preset.cpp handles it.
 */
#include "workspace/project.h"

#include "base/json_fields.h"
#include "workspace/settings_file.h"

namespace kelmor::workspace {

Result<Project> ReadProject(const std::string& path) {
  Project p;
  p.Schema = 0;  // a file without "schema" is not one of ours
  // A read error returns at once and the partly filled record is dropped, so a caller never sees
  // half-read settings.
  TRY(ReadJSON(path, p, FileSource::Regular));
  // A file holding "schema": 2 gives "unsupported project schema 2". A file without the key keeps
  // 0 and is refused the same way.
  if (p.Schema != ProjectSchema) return fail("unsupported project schema {}", p.Schema);
  return p;
}

// Only ai_pairs and ai_mode may be left out; a setup with no extra drivers and mode 0 still writes
// the other six keys.
constexpr auto comparisonSetupFields = jsonFields(
    jsonField("tests", &ComparisonSetup::Tests),
    jsonField("conditions", &ComparisonSetup::Conditions),
    jsonField("workers", &ComparisonSetup::Workers),
    jsonField("transmission", &ComparisonSetup::Transmission),
    jsonField("manual", &ComparisonSetup::Manual),
    jsonField("ai", &ComparisonSetup::AI),
    jsonFieldOmitEmpty("ai_pairs", &ComparisonSetup::AIPairs),
    jsonFieldOmitEmpty("ai_mode", &ComparisonSetup::AIMode));

void writeJson(JsonWriter& w, const ComparisonSetup& c) { writeJsonFields(w, c, comparisonSetupFields); }

Status readJsonRecord(const JsonIn& in, ComparisonSetup& c) { return readJsonFields(in, c, comparisonSetupFields); }

// x and y are always written, so a point at 0, 0 keeps both keys; the four text keys drop out when
// empty.
constexpr auto chartPointFields = jsonFields(
    jsonField("x", &ChartPoint::X),
    jsonField("y", &ChartPoint::Y),
    jsonFieldOmitEmpty("label", &ChartPoint::Label),
    jsonFieldOmitEmpty("line", &ChartPoint::Line),
    jsonFieldOmitEmpty("marker", &ChartPoint::Marker),
    jsonFieldOmitEmpty("color", &ChartPoint::Color));

void writeJson(JsonWriter& w, const ChartPoint& p) { writeJsonFields(w, p, chartPointFields); }

Status readJsonRecord(const JsonIn& in, ChartPoint& p) { return readJsonFields(in, p, chartPointFields); }

// These are the exact key spellings in the file, with four capitalized names next to a lowercase
// "maximized". Renaming one changes the file format.
constexpr auto detachedChartWindowFields = jsonFields(
    jsonField("Left", &DetachedChartWindow::Left),
    jsonField("Top", &DetachedChartWindow::Top),
    jsonField("Right", &DetachedChartWindow::Right),
    jsonField("Bottom", &DetachedChartWindow::Bottom),
    jsonFieldOmitEmpty("maximized", &DetachedChartWindow::Maximized));

void writeJson(JsonWriter& w, const DetachedChartWindow& d) { writeJsonFields(w, d, detachedChartWindowFields); }

Status readJsonRecord(const JsonIn& in, DetachedChartWindow& d) { return readJsonFields(in, d, detachedChartWindowFields); }

// Every key is omit-empty, so default options write an empty object. Project still writes "replay"
// because its own entry is not omit-empty.
constexpr auto replayPreferencesFields = jsonFields(
    jsonFieldOmitEmpty("hide_models", &ReplayPreferences::HideModels),
    jsonFieldOmitEmpty("auto_pause", &ReplayPreferences::AutoPause),
    jsonFieldOmitEmpty("test", &ReplayPreferences::Test));

void writeJson(JsonWriter& w, const ReplayPreferences& r) { writeJsonFields(w, r, replayPreferencesFields); }

Status readJsonRecord(const JsonIn& in, ReplayPreferences& r) { return readJsonFields(in, r, replayPreferencesFields); }

// Only "schema" and "replay" are always written; every other key drops out when it holds its empty
// or zero value. This table's order is the order of keys in the saved file.
constexpr auto projectFields = jsonFields(
    jsonFieldOmitEmpty("ui_scale", &Project::UIScale),
    jsonField("schema", &Project::Schema),
    jsonFieldOmitEmpty("folder", &Project::Folder),
    jsonFieldOmitEmpty("game_folder", &Project::GameFolder),
    jsonFieldOmitEmpty("ui_language", &Project::Language),
    jsonFieldOmitEmpty("speed_unit", &Project::SpeedUnit),
    jsonFieldOmitEmpty("comparison_manual_shifts", &Project::ManualShifts),
    jsonFieldOmitEmpty("comparison_car_manual_shifts", &Project::CarManualShifts),
    jsonFieldOmitEmpty("report_language", &Project::ReportLang),
    jsonFieldOmitEmpty("report_formats", &Project::ReportFormats),
    jsonFieldOmitEmpty("library_columns", &Project::Columns),
    jsonFieldOmitEmpty("parameters_by_field", &Project::ParametersByField),
    jsonFieldOmitEmpty("selection", &Project::Active),
    jsonFieldOmitEmpty("sets", &Project::Sets),
    jsonFieldOmitEmpty("presets", &Project::Presets),
    jsonFieldOmitEmpty("benchmark_setup", &Project::Benchmark),
    jsonFieldOmitEmpty("comparison_setup", &Project::Comparison),
    jsonFieldOmitEmpty("comparison_test", &Project::ComparisonTest),
    jsonFieldOmitEmpty("show_gear_on_rpm_chart", &Project::ShowGear),
    jsonField("replay", &Project::Replay),
    jsonFieldOmitEmpty("history_limit", &Project::HistoryLimit),
    jsonFieldOmitEmpty("references", &Project::References),
    jsonFieldOmitEmpty("chart_points", &Project::ChartPoints),
    jsonFieldOmitEmpty("detached_charts", &Project::DetachedCharts),
    jsonFieldOmitEmpty("table_widths", &Project::TableWidths),
    jsonFieldOmitEmpty("preview_paint", &Project::Paint));

// Preset values inside "presets" and "benchmark_setup" are written through the Preset overload in
// the preset file.
void writeJson(JsonWriter& w, const Project& p) { writeJsonFields(w, p, projectFields); }

// Reading fills only the keys present; a missing key leaves the field as it was on entry, which is
// how ReadProject's Schema of 0 survives a file without "schema".
Status readJsonRecord(const JsonIn& in, Project& p) { return readJsonFields(in, p, projectFields); }

}  // namespace kelmor::workspace
