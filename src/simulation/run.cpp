#include "simulation/run.h"

namespace kelmor::simulation {

void writeJson(JsonWriter& w, const Point& p) {
  w.beginObject();
  w.field("seconds", p.Time);
  w.field("meters", p.Meters);
  w.field("kmh", p.KMH);
  w.field("accel_mps2", p.Acceleration);
  w.field("rpm", p.RPM);
  w.field("gear", p.Gear);
  w.endObject();
}

Status readJson(const JsonIn& in, Point& p) {
  JsonFields f(in);
  f.field("seconds", p.Time);
  f.field("meters", p.Meters);
  f.field("kmh", p.KMH);
  f.field("accel_mps2", p.Acceleration);
  f.field("rpm", p.RPM);
  f.field("gear", p.Gear);
  return f.done();
}

void writeJson(JsonWriter& w, const Shift& s) {
  w.beginObject();
  w.field("seconds", s.Time);
  w.field("from", s.From);
  w.field("to", s.To);
  w.field("rpm", s.RPM);
  w.endObject();
}

Status readJson(const JsonIn& in, Shift& s) {
  JsonFields f(in);
  f.field("seconds", s.Time);
  f.field("from", s.From);
  f.field("to", s.To);
  f.field("rpm", s.RPM);
  return f.done();
}

void writeJson(JsonWriter& w, const Run& r) {
  w.beginObject();
  w.field("status", r.Status);
  w.fieldOmitEmpty("value", r.Value);
  w.field("unit", r.Unit);
  w.field("peak_kmh", r.PeakKMH);
  w.field("finish_kmh", r.FinishKMH);
  w.fieldOmitEmpty("engine_damage", r.EngineDamage);
  w.fieldOmitEmpty("timing_start_seconds", r.TimingStartSeconds);
  w.fieldOmitEmpty("timing_start_meters", r.TimingStartMeters);
  w.fieldOmitEmpty("diagnostics", r.Diagnostics);
  w.fieldOmitEmpty("series", r.Series);
  w.fieldOmitEmpty("shifts", r.Shifts);
  w.fieldOmitEmpty("shift_rpm", r.ShiftRPM);
  w.endObject();
}

Status readJson(const JsonIn& in, Run& r) {
  JsonFields f(in);
  f.field("status", r.Status);
  f.field("value", r.Value);
  f.field("unit", r.Unit);
  f.field("peak_kmh", r.PeakKMH);
  f.field("finish_kmh", r.FinishKMH);
  f.field("engine_damage", r.EngineDamage);
  f.field("timing_start_seconds", r.TimingStartSeconds);
  f.field("timing_start_meters", r.TimingStartMeters);
  f.field("diagnostics", r.Diagnostics);
  f.field("series", r.Series);
  f.field("shifts", r.Shifts);
  f.field("shift_rpm", r.ShiftRPM);
  return f.done();
}

}  // namespace kelmor::simulation
