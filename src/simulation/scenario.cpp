#include "simulation/scenario.h"

namespace kelmor::simulation {

std::vector<Scenario> Standard() {
  // ID, from km/h, to km/h, metres, start km/h, top speed, hill; the mile
  // tests count the statute mile of 1609.344 m.
  return {
      {"0-60mph", 0, 96.56064, 0, 0, false, false},
      {"0-100", 0, 100, 0, 0, false, false},
      {"0-160", 0, 160, 0, 0, false, false},
      {"0-200", 0, 200, 0, 0, false, false},
      {"100-200", 100, 200, 0, 0, false, false},
      {"60-120", 60, 120, 0, 0, false, false},
      {"80-120", 80, 120, 0, 0, false, false},
      {"1/8mile", 0, 0, 201.168, 0, false, false},
      {"1/4mile", 0, 0, 402.336, 0, false, false},
      {"1/2mile", 0, 0, 804.672, 0, false, false},
      {"400m", 0, 0, 400, 0, false, false},
      {"1000m", 0, 0, 1000, 0, false, false},
      {"top-speed", 0, 0, 0, 0, true, false},
      {"hill-400m", 0, 0, 400, 0, false, true},
  };
}

void writeJson(JsonWriter& w, const Scenario& s) {
  w.beginObject();
  w.field("id", s.ID);
  w.fieldOmitEmpty("from_kmh", s.FromKMH);
  w.fieldOmitEmpty("to_kmh", s.ToKMH);
  w.fieldOmitEmpty("meters", s.Meters);
  w.fieldOmitEmpty("start_kmh", s.StartKMH);
  w.fieldOmitEmpty("top_speed", s.Top);
  w.fieldOmitEmpty("hill", s.Hill);
  w.endObject();
}

Status readJson(const JsonIn& in, Scenario& s) {
  JsonFields f(in);
  f.field("id", s.ID);
  f.field("from_kmh", s.FromKMH);
  f.field("to_kmh", s.ToKMH);
  f.field("meters", s.Meters);
  f.field("start_kmh", s.StartKMH);
  f.field("top_speed", s.Top);
  f.field("hill", s.Hill);
  return f.done();
}

}  // namespace kelmor::simulation
