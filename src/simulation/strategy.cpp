/*
 * Maps Strategy to and from a JSON object through one field table, so writing and reading share
 * the same names; IsAIMode picks out the two computer-driver modes.
 */
#include "simulation/strategy.h"

#include "base/json_fields.h"

namespace kelmor::simulation {

bool IsAIMode(std::string_view mode) { return mode == ModeAI || mode == ModeAIManual; }

// Only "mode" is always written; an empty mode is written as an empty string, not as "auto".
constexpr auto strategyFields = jsonFields(
    jsonField("mode", &Strategy::Mode),
    jsonFieldOmitEmpty("fixed_gear", &Strategy::Gear),
    jsonFieldOmitEmpty("shift_fraction", &Strategy::ShiftFraction),
    jsonFieldOmitEmpty("ai_difficulty", &Strategy::Difficulty),
    jsonFieldOmitEmpty("ai_profile", &Strategy::AIProfile),
    jsonFieldOmitEmpty("ai_seed", &Strategy::AISeed),
    jsonFieldOmitEmpty("shift_rpm", &Strategy::ShiftRPM));

void writeJson(JsonWriter& w, const Strategy& s) { writeJsonFields(w, s, strategyFields); }

Status readJsonRecord(const JsonIn& in, Strategy& s) { return readJsonFields(in, s, strategyFields); }

}  // namespace kelmor::simulation
