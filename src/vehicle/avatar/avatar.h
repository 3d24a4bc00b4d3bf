// Car preview pictures: a small software-rendered picture of a car, drawn
// from the model and skin stored in its CAR.VIV archive.
//
// Load keeps no state between calls, so any task may call it; the GUI's
// picture loader and the report portraits cache the pictures by Key.
#pragma once

#include "base/error.h"
#include "base/image.h"
#include "vehicle/library/row.h"

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::avatar {

inline constexpr int PictureWidth = 144;  // width of a finished picture in pixels
inline constexpr int PictureHeight = 72;  // height of a finished picture in pixels
inline constexpr int PaletteSize = 9;     // paint slots; slot 0 stands for the car's own colours

// One picture request, also the cache key of the callers.
struct Key {
  std::string Path;         // the car archive's path, or the folder that holds a loose configuration
  int Level = 0;            // upgrade level 0 to 3; selects the model and skin of that level
  bool Standalone = false;  // Path is a folder in which the archive must be found
  int Paint = 0;            // 0 for the car's own colours, 1 to 8 for a palette colour
  bool Top = false;         // top view instead of the side view

  friend bool operator==(const Key&, const Key&) = default;
  friend auto operator<=>(const Key&, const Key&) = default;
};

// The key of a library row: its archive and level, or for a loose file the
// folder to look for CAR.VIV in; a row without a source gives an empty key.
// Paint and Top are left for the caller.
Key For(const library::Row& row);
// The same from a source's path and entry (empty for a loose file) and a
// level, for callers that hold no row.
Key For(std::string_view path, std::string_view entry, int level);

// Draws the picture of `key`: PictureWidth by PictureHeight, premultiplied,
// transparent background. Errors: "no vehicle model source", "no neighboring CAR.VIV",
// archive errors, "invalid FCE4 preview geometry", "empty FCE4 preview
// bounds", "FCE4 preview too complex".
Result<Image> Load(const Key& key);

// Red, green, blue and alpha of palette slot `index`; grey (150, 150, 150)
// for an index outside 1 to 8.
std::array<std::uint8_t, 4> PaintColor(int index);

}  // namespace kelmor::avatar
