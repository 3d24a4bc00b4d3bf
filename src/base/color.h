// The program's one colour: 8-bit red, green, blue and alpha with straight
// (not premultiplied) alpha. Charts, the engine, the interface and the car
// pictures all speak it; rasters that store premultiplied pixels say so.
#pragma once

#include <cstdint>

namespace kelmor {

class JsonWriter;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// An object of the integer members "R", "G", "B" and "A".
void writeJson(JsonWriter& w, const Color& c);

}  // namespace kelmor
