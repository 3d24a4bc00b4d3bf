#include "simulation/strategy.h"

namespace kelmor::simulation {

bool IsAIMode(std::string_view mode) { return mode == ModeAI || mode == ModeAIManual; }

void writeJson(JsonWriter& w, const Strategy& s) {
  w.beginObject();
  w.field("mode", s.Mode);
  w.fieldOmitEmpty("fixed_gear", s.Gear);
  w.fieldOmitEmpty("shift_fraction", s.ShiftFraction);
  w.fieldOmitEmpty("ai_difficulty", s.Difficulty);
  w.fieldOmitEmpty("ai_profile", s.AIProfile);
  w.fieldOmitEmpty("ai_seed", s.AISeed);
  w.fieldOmitEmpty("shift_rpm", s.ShiftRPM);
  w.endObject();
}

Status readJson(const JsonIn& in, Strategy& s) {
  JsonFields f(in);
  f.field("mode", s.Mode);
  f.field("fixed_gear", s.Gear);
  f.field("shift_fraction", s.ShiftFraction);
  f.field("ai_difficulty", s.Difficulty);
  f.field("ai_profile", s.AIProfile);
  f.field("ai_seed", s.AISeed);
  f.field("shift_rpm", s.ShiftRPM);
  return f.done();
}

}  // namespace kelmor::simulation
