/*
 * Writes a Color as a JSON object by passing the table of its four channel fields to the shared
 * field writer.
 */
#include "base/color.h"

#include "base/json_fields.h"

namespace kelmor {

namespace {

constexpr auto colorFields =
    jsonFields(jsonField("R", &Color::r), jsonField("G", &Color::g), jsonField("B", &Color::b), jsonField("A", &Color::a));

}  // namespace

void writeJson(JsonWriter& w, const Color& c) { writeJsonFields(w, c, colorFields); }

}  // namespace kelmor
