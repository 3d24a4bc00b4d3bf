#include "reference/profile.h"

namespace kelmor::reference {

void writeJson(JsonWriter& w, const Metric& m) {
  w.beginObject();
  w.field("name", m.Name);
  w.field("value", m.Value);
  w.field("unit", m.Unit);
  w.field("tolerance", m.Tolerance);
  w.field("source", m.Source);
  w.fieldOmitEmpty("notes", m.Notes);
  w.fieldOmitEmpty("test", m.Test);
  w.fieldOmitEmpty("grade_percent", m.GradePercent);
  w.fieldOmitEmpty("material", m.Material);
  w.fieldOmitEmpty("weather", m.Weather);
  w.fieldOmitEmpty("player_launch_rpm", m.LaunchRPM);
  w.endObject();
}

Status readJson(const JsonIn& in, Metric& m) {
  JsonFields f(in);
  f.field("name", m.Name);
  f.field("value", m.Value);
  f.field("unit", m.Unit);
  f.field("tolerance", m.Tolerance);
  f.field("source", m.Source);
  f.field("notes", m.Notes);
  f.field("test", m.Test);
  f.field("grade_percent", m.GradePercent);
  f.field("material", m.Material);
  f.field("weather", m.Weather);
  f.field("player_launch_rpm", m.LaunchRPM);
  return f.done();
}

void writeJson(JsonWriter& w, const Match& m) {
  w.beginObject();
  w.field("metric", m.Metric);
  w.field("simulation", m.Simulation);
  w.field("difference", m.Difference);
  w.fieldOmitEmpty("difference_percent", m.Percent);
  w.field("within_tolerance", m.WithinTolerance);
  w.endObject();
}

Status readJson(const JsonIn& in, Match& m) {
  JsonFields f(in);
  f.field("metric", m.Metric);
  f.field("simulation", m.Simulation);
  f.field("difference", m.Difference);
  f.field("difference_percent", m.Percent);
  f.field("within_tolerance", m.WithinTolerance);
  return f.done();
}

void writeJson(JsonWriter& w, const CurvePoint& p) {
  w.beginObject();
  w.field("rpm", p.RPM);
  w.field("nm", p.Nm);
  w.endObject();
}

Status readJson(const JsonIn& in, CurvePoint& p) {
  JsonFields f(in);
  f.field("rpm", p.RPM);
  f.field("nm", p.Nm);
  return f.done();
}

void writeJson(JsonWriter& w, const Profile& p) {
  w.beginObject();
  w.field("make", p.Make);
  w.field("model", p.Model);
  w.fieldOmitEmpty("year", p.Year);
  w.fieldOmitEmpty("trim", p.Trim);
  w.fieldOmitEmpty("gear_ratios", p.Ratios);
  w.field("metrics", p.Metrics);
  w.fieldOmitEmpty("torque_curve", p.TorqueCurve);
  w.endObject();
}

Status readJson(const JsonIn& in, Profile& p) {
  JsonFields f(in);
  f.field("make", p.Make);
  f.field("model", p.Model);
  f.field("year", p.Year);
  f.field("trim", p.Trim);
  f.field("gear_ratios", p.Ratios);
  f.field("metrics", p.Metrics);
  f.field("torque_curve", p.TorqueCurve);
  return f.done();
}

}  // namespace kelmor::reference
