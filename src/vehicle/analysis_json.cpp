// The JSON form of the analysis results: every field under its own name.
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "vehicle/compare.h"
#include "vehicle/engine.h"

namespace kelmor::vehicle {

void writeJson(JsonWriter& w, const DynoPoint& p) {
  w.beginObject();
  w.field("RPM", p.RPM);
  w.field("TorqueNm", p.TorqueNm);
  w.field("PowerKW", p.PowerKW);
  w.endObject();
}

Status readJson(const JsonIn& in, DynoPoint& p) {
  JsonFields f(in);
  f.field("RPM", p.RPM);
  f.field("TorqueNm", p.TorqueNm);
  f.field("PowerKW", p.PowerKW);
  return f.done();
}

void writeJson(JsonWriter& w, const Specs& s) {
  w.beginObject();
  w.field("MassKg", s.MassKg);
  w.field("PeakKW", s.PeakKW);
  w.field("PeakNm", s.PeakNm);
  w.field("KWPerTonne", s.KWPerTonne);
  w.field("PeakPowerRPM", s.PeakPowerRPM);
  w.field("PeakTorqueRPM", s.PeakTorqueRPM);
  w.field("BandStartRPM", s.BandStartRPM);
  w.field("BandEndRPM", s.BandEndRPM);
  w.field("Forward", s.Forward);
  w.field("AutoForward", s.AutoForward);
  w.field("Redline", s.Redline);
  w.endObject();
}

Status readJson(const JsonIn& in, Specs& s) {
  JsonFields f(in);
  f.field("MassKg", s.MassKg);
  f.field("PeakKW", s.PeakKW);
  f.field("PeakNm", s.PeakNm);
  f.field("KWPerTonne", s.KWPerTonne);
  f.field("PeakPowerRPM", s.PeakPowerRPM);
  f.field("PeakTorqueRPM", s.PeakTorqueRPM);
  f.field("BandStartRPM", s.BandStartRPM);
  f.field("BandEndRPM", s.BandEndRPM);
  f.field("Forward", s.Forward);
  f.field("AutoForward", s.AutoForward);
  f.field("Redline", s.Redline);
  return f.done();
}

void writeJson(JsonWriter& w, const GearAnalysis& g) {
  w.beginObject();
  w.field("Gear", g.Gear);
  w.field("RPMPerMPS", g.RPMPerMPS);
  w.field("Ratio", g.Ratio);
  w.field("Efficiency", g.Efficiency);
  w.field("RedlineKMH", g.RedlineKMH);
  w.field("ShiftRPM", g.ShiftRPM);
  w.field("NextRPM", g.NextRPM);
  w.field("TractiveN", g.TractiveN);
  w.field("WheelTorqueNm", g.WheelTorqueNm);
  w.endObject();
}

Status readJson(const JsonIn& in, GearAnalysis& g) {
  JsonFields f(in);
  f.field("Gear", g.Gear);
  f.field("RPMPerMPS", g.RPMPerMPS);
  f.field("Ratio", g.Ratio);
  f.field("Efficiency", g.Efficiency);
  f.field("RedlineKMH", g.RedlineKMH);
  f.field("ShiftRPM", g.ShiftRPM);
  f.field("NextRPM", g.NextRPM);
  f.field("TractiveN", g.TractiveN);
  f.field("WheelTorqueNm", g.WheelTorqueNm);
  return f.done();
}

void writeJson(JsonWriter& w, const RoadPoint& p) {
  w.beginObject();
  w.field("KMH", p.KMH);
  w.field("DriveN", p.DriveN);
  w.field("DragN", p.DragN);
  w.field("TractionEstimateN", p.TractionEstimateN);
  w.endObject();
}

Status readJson(const JsonIn& in, RoadPoint& p) {
  JsonFields f(in);
  f.field("KMH", p.KMH);
  f.field("DriveN", p.DriveN);
  f.field("DragN", p.DragN);
  f.field("TractionEstimateN", p.TractionEstimateN);
  return f.done();
}

void writeJson(JsonWriter& w, const Difference& d) {
  w.beginObject();
  w.field("Key", d.Key);
  w.field("Label", d.Label);
  w.field("Values", d.Values);
  w.field("Delta", d.Delta);
  w.endObject();
}

Status readJson(const JsonIn& in, Difference& d) {
  JsonFields f(in);
  f.field("Key", d.Key);
  f.field("Label", d.Label);
  f.field("Values", d.Values);
  f.field("Delta", d.Delta);
  return f.done();
}

}  // namespace kelmor::vehicle
