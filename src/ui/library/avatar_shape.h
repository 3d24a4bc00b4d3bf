// The car silhouette a line shows until its preview picture is ready: a
// side view of a body in eight corners and two wheels, scaled to the
// picture's box, and the triangle fill it is drawn with.
#pragma once

#include "engine/canvas.h"
#include "ui/theme.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kelmor::ui {

struct shapePoint {
  float x = 0, y = 0;
  friend bool operator==(const shapePoint&, const shapePoint&) = default;
};

struct avatarSilhouette {
  std::array<shapePoint, 8> body;    // closed polygon, nose low on the left, roof up, tail on the right
  std::array<shapePoint, 2> wheels;  // centres, front then rear
  float wheelRadius = 0;
};

// The silhouette in the box (x, y, width, height): s = height / 24, the body
// 32 s wide centred on the box (the halves of the box in whole pixels).
avatarSilhouette silhouetteIn(int x, int y, int width, int height);

// The body's fill, 0.19, 0.23 and 0.29 of full intensity, and the wheels'.
inline constexpr Color kSilhouetteBody{48, 59, 74, 255};
inline constexpr Color kSilhouetteWheel = themeBorder;

// Triangles covering a simple polygon (ear clipping), three corner indexes
// each; none for fewer than three corners.
std::vector<std::uint16_t> triangulate(std::span<const shapePoint> polygon);

// Fills the triangles as one path, so shared edges leave no seam.
void fillAvatarShape(engine::Canvas& screen, std::span<const shapePoint> vertices,
                     std::span<const std::uint16_t> indices);

// The silhouette drawn in the box: body, then the anti-aliased wheels.
void drawSilhouette(engine::Canvas& screen, int x, int y, int width, int height);

}  // namespace kelmor::ui
