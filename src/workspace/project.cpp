#include "workspace/project.h"

#include "workspace/settings_file.h"

namespace kelmor::workspace {

Result<Project> ReadProject(const std::string& path) {
  Project p;
  p.Schema = 0;  // a file without "schema" is not one of ours
  TRY(ReadJSON(path, p));
  if (p.Schema != ProjectSchema) return fail("unsupported project schema {}", p.Schema);
  return p;
}

void writeJson(JsonWriter& w, const ComparisonSetup& c) {
  w.beginObject();
  w.field("tests", c.Tests);
  w.field("conditions", c.Conditions);
  w.field("workers", c.Workers);
  w.field("transmission", c.Transmission);
  w.field("manual", c.Manual);
  w.field("ai", c.AI);
  w.fieldOmitEmpty("ai_pairs", c.AIPairs);
  w.fieldOmitEmpty("ai_mode", c.AIMode);
  w.endObject();
}

Status readJson(const JsonIn& in, ComparisonSetup& c) {
  JsonFields f(in);
  f.field("tests", c.Tests);
  f.field("conditions", c.Conditions);
  f.field("workers", c.Workers);
  f.field("transmission", c.Transmission);
  f.field("manual", c.Manual);
  f.field("ai", c.AI);
  f.field("ai_pairs", c.AIPairs);
  f.field("ai_mode", c.AIMode);
  return f.done();
}

void writeJson(JsonWriter& w, const ChartPoint& p) {
  w.beginObject();
  w.field("x", p.X);
  w.field("y", p.Y);
  w.fieldOmitEmpty("label", p.Label);
  w.fieldOmitEmpty("line", p.Line);
  w.fieldOmitEmpty("marker", p.Marker);
  w.fieldOmitEmpty("color", p.Color);
  w.endObject();
}

Status readJson(const JsonIn& in, ChartPoint& p) {
  JsonFields f(in);
  f.field("x", p.X);
  f.field("y", p.Y);
  f.field("label", p.Label);
  f.field("line", p.Line);
  f.field("marker", p.Marker);
  f.field("color", p.Color);
  return f.done();
}

void writeJson(JsonWriter& w, const DetachedChartWindow& d) {
  w.beginObject();
  w.field("Left", d.Left);
  w.field("Top", d.Top);
  w.field("Right", d.Right);
  w.field("Bottom", d.Bottom);
  w.fieldOmitEmpty("maximized", d.Maximized);
  w.endObject();
}

Status readJson(const JsonIn& in, DetachedChartWindow& d) {
  JsonFields f(in);
  f.field("Left", d.Left);
  f.field("Top", d.Top);
  f.field("Right", d.Right);
  f.field("Bottom", d.Bottom);
  f.field("maximized", d.Maximized);
  return f.done();
}

void writeJson(JsonWriter& w, const ReplayPreferences& r) {
  w.beginObject();
  w.fieldOmitEmpty("hide_models", r.HideModels);
  w.fieldOmitEmpty("auto_pause", r.AutoPause);
  w.fieldOmitEmpty("test", r.Test);
  w.endObject();
}

Status readJson(const JsonIn& in, ReplayPreferences& r) {
  JsonFields f(in);
  f.field("hide_models", r.HideModels);
  f.field("auto_pause", r.AutoPause);
  f.field("test", r.Test);
  return f.done();
}

void writeJson(JsonWriter& w, const Project& p) {
  w.beginObject();
  w.fieldOmitEmpty("ui_scale", p.UIScale);
  w.field("schema", p.Schema);
  w.fieldOmitEmpty("folder", p.Folder);
  w.fieldOmitEmpty("game_folder", p.GameFolder);
  w.fieldOmitEmpty("ui_language", p.Language);
  w.fieldOmitEmpty("speed_unit", p.SpeedUnit);
  w.fieldOmitEmpty("comparison_manual_shifts", p.ManualShifts);
  w.fieldOmitEmpty("comparison_car_manual_shifts", p.CarManualShifts);
  w.fieldOmitEmpty("report_language", p.ReportLang);
  w.fieldOmitEmpty("report_formats", p.ReportFormats);
  w.fieldOmitEmpty("library_columns", p.Columns);
  w.fieldOmitEmpty("parameters_by_field", p.ParametersByField);
  w.fieldOmitEmpty("selection", p.Active);
  w.fieldOmitEmpty("sets", p.Sets);
  w.fieldOmitEmpty("presets", p.Presets);
  w.fieldOmitEmpty("benchmark_setup", p.Benchmark);
  w.fieldOmitEmpty("comparison_setup", p.Comparison);
  w.fieldOmitEmpty("comparison_test", p.ComparisonTest);
  w.fieldOmitEmpty("show_gear_on_rpm_chart", p.ShowGear);
  w.field("replay", p.Replay);
  w.fieldOmitEmpty("history_limit", p.HistoryLimit);
  w.fieldOmitEmpty("references", p.References);
  w.fieldOmitEmpty("chart_points", p.ChartPoints);
  w.fieldOmitEmpty("detached_charts", p.DetachedCharts);
  w.fieldOmitEmpty("table_widths", p.TableWidths);
  w.fieldOmitEmpty("preview_paint", p.Paint);
  w.endObject();
}

Status readJson(const JsonIn& in, Project& p) {
  JsonFields f(in);
  f.field("ui_scale", p.UIScale);
  f.field("schema", p.Schema);
  f.field("folder", p.Folder);
  f.field("game_folder", p.GameFolder);
  f.field("ui_language", p.Language);
  f.field("speed_unit", p.SpeedUnit);
  f.field("comparison_manual_shifts", p.ManualShifts);
  f.field("comparison_car_manual_shifts", p.CarManualShifts);
  f.field("report_language", p.ReportLang);
  f.field("report_formats", p.ReportFormats);
  f.field("library_columns", p.Columns);
  f.field("parameters_by_field", p.ParametersByField);
  f.field("selection", p.Active);
  f.field("sets", p.Sets);
  f.field("presets", p.Presets);
  f.field("benchmark_setup", p.Benchmark);
  f.field("comparison_setup", p.Comparison);
  f.field("comparison_test", p.ComparisonTest);
  f.field("show_gear_on_rpm_chart", p.ShowGear);
  f.field("replay", p.Replay);
  f.field("history_limit", p.HistoryLimit);
  f.field("references", p.References);
  f.field("chart_points", p.ChartPoints);
  f.field("detached_charts", p.DetachedCharts);
  f.field("table_widths", p.TableWidths);
  f.field("preview_paint", p.Paint);
  return f.done();
}

}  // namespace kelmor::workspace
