#include "reports/report.h"

namespace kelmor::reports {

void writeJson(JsonWriter& w, const Options& o) {
  w.beginObject();
  w.field("title", o.Title);
  w.field("language", o.Language);
  w.field("layout", o.Layout);
  w.field("paper", o.Paper);
  w.field("landscape", o.Landscape);
  w.field("precision", o.Precision);
  w.field("omit_charts", o.NoCharts);
  w.field("omit_rankings", o.NoRankings);
  w.field("omit_specs", o.NoSpecs);
  w.fieldOmitEmpty("omit_diagnostics", o.NoDiagnostics);
  w.fieldOmitEmpty("vehicle_avatars", o.VehicleAvatars);
  w.fieldOmitEmpty("detail_ids", o.DetailIDs);
  w.endObject();
}

Status readJson(const JsonIn& in, Options& o) {
  JsonFields f(in);
  f.field("title", o.Title);
  f.field("language", o.Language);
  f.field("layout", o.Layout);
  f.field("paper", o.Paper);
  f.field("landscape", o.Landscape);
  f.field("precision", o.Precision);
  f.field("omit_charts", o.NoCharts);
  f.field("omit_rankings", o.NoRankings);
  f.field("omit_specs", o.NoSpecs);
  f.field("omit_diagnostics", o.NoDiagnostics);
  f.field("vehicle_avatars", o.VehicleAvatars);
  f.field("detail_ids", o.DetailIDs);
  return f.done();
}

void writeJson(JsonWriter& w, const Detail& d) {
  w.beginObject();
  w.field("configuration", d.Row);
  w.fieldOmitEmpty("dyno", d.Dyno);
  w.fieldNullIfEmpty("Manual", d.Manual);
  w.fieldNullIfEmpty("Automatic", d.Automatic);
  w.endObject();
}

void writeJson(JsonWriter& w, const RefResult& r) {
  w.beginObject();
  w.field("Car", r.Car).field("Test", r.Test).field("Match", r.Match);
  w.endObject();
}

void writeJson(JsonWriter& w, const RefProfile& r) {
  w.beginObject();
  w.field("vehicle_id", r.VehicleID).field("car", r.Car).field("profile", r.Profile);
  w.endObject();
}

void writeJson(JsonWriter& w, const ReportData& r) {
  w.beginObject();
  w.field("schema_version", r.Schema);
  w.field("generated", r.Generated);
  w.field("options", r.Options);
  w.fieldNullIfEmpty("vehicles", r.Vehicles);
  w.fieldNullIfEmpty("results", r.Results);
  w.fieldOmitEmpty("rankings", r.Rankings);
  w.fieldOmitEmpty("charts", r.Charts);
  w.fieldOmitEmpty("details", r.Details);
  w.fieldOmitEmpty("references", r.References);
  w.fieldOmitEmpty("reference_profiles", r.ReferenceProfiles);
  w.fieldOmitEmpty("diagnostics", r.Diagnostics);
  w.endObject();
}

}  // namespace kelmor::reports
