// The fit options JSON file and the JSON form of a fit's result.
#include "optimization/fit.h"

namespace kelmor::optimization {

void writeJson(JsonWriter& w, const Goal& g) {
  w.beginObject();
  w.field("test", g.Test);
  w.field("target", g.Target);
  w.fieldOmitEmpty("weight", g.Weight);
  w.endObject();
}

Status readJson(const JsonIn& in, Goal& g) {
  JsonFields f(in);
  f.field("test", g.Test);
  f.field("target", g.Target);
  f.field("weight", g.Weight);
  return f.done();
}

void writeJson(JsonWriter& w, const Variable& v) {
  w.beginObject();
  w.field("key", v.Key);
  w.field("index", v.Index);
  w.field("min", v.Min);
  w.field("max", v.Max);
  w.endObject();
}

Status readJson(const JsonIn& in, Variable& v) {
  JsonFields f(in);
  f.field("key", v.Key);
  f.field("index", v.Index);
  f.field("min", v.Min);
  f.field("max", v.Max);
  return f.done();
}

void writeJson(JsonWriter& w, const Options& o) {
  w.beginObject();
  w.field("goals", o.Goals);
  w.field("variables", o.Variables);
  w.field("conditions", o.Conditions);
  w.field("strategy", o.Strategy);
  w.field("iterations", o.Iterations);
  w.endObject();
}

Status readJson(const JsonIn& in, Options& o) {
  JsonFields f(in);
  f.field("goals", o.Goals);
  f.field("variables", o.Variables);
  f.field("conditions", o.Conditions);
  f.field("strategy", o.Strategy);
  f.field("iterations", o.Iterations);
  return f.done();
}

void writeJson(JsonWriter& w, const Sensitivity& s) {
  w.beginObject();
  w.field("Key", s.Key);
  w.field("Index", s.Index);
  w.field("Initial", s.Initial);
  w.field("Low", s.Low);
  w.field("High", s.High);
  w.field("LowScore", s.LowScore);
  w.field("HighScore", s.HighScore);
  w.endObject();
}

void writeJson(JsonWriter& w, const GoalResult& g) {
  w.beginObject();
  w.field("Goal", g.Goal);
  w.field("Unit", g.Unit);
  w.field("Before", g.Before);
  w.field("After", g.After);
  w.endObject();
}

void writeJson(JsonWriter& w, const Result& r) {
  w.beginObject();
  w.field("Before", r.Before);
  w.field("After", r.After);
  w.field("Iterations", r.Iterations);
  w.field("Evaluations", r.Evaluations);
  w.field("Strategy", r.Strategy);
  w.fieldNullIfEmpty("Sensitivity", r.Sensitivity);
  w.field("Goals", r.Goals);
  w.endObject();
}

}  // namespace kelmor::optimization
