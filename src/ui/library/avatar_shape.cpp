/*
 * Draws the placeholder car. silhouetteIn scales a fixed outline, 32 units wide, into a box.
 * triangulate splits the body polygon into triangles by ear clipping, and fillAvatarShape fills
 * those triangles as one path. drawSilhouette triangulates a single time, for a 48-by-24 box, and
 * reuses the indexes for every box. This works because silhouetteIn only scales and shifts the
 * corners, keeping their order and winding.
 */
#include "ui/library/avatar_shape.h"

#include <numeric>

namespace kelmor::ui {
namespace {

// Twice the signed area of triangle o, a, b, worked in double; its sign tells on which side of the
// line from o to a the point b lies.
double cross(shapePoint o, shapePoint a, shapePoint b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Multiplying by orientation makes the test hold for either winding. Because of >= 0, a point on
// an edge counts as inside, so a corner lying on a candidate ear's edge blocks that ear.
bool inside(shapePoint p, shapePoint a, shapePoint b, shapePoint c, double orientation) {
  return cross(a, b, p) * orientation >= 0 && cross(b, c, p) * orientation >= 0 && cross(c, a, p) * orientation >= 0;
}

}  // namespace

// Example: box (0, 0, 48, 24) gives s = 1, left = 24 - 16 = 8 and top = 12 - 9 = 3. The body then
// spans x 8 to 40 and y 5 to 18, and the wheels sit at (15, 18) and (33, 18) with radius 3. An odd
// width loses its half pixel, since width / 2 is integer division.
avatarSilhouette silhouetteIn(int x, int y, int width, int height) {
  const float s = float(height) / 24.0f;
  const float left = float(x + width / 2) - 16 * s;
  const float top = float(y + height / 2) - 9 * s;
  auto at = [&](float dx, float dy) { return shapePoint{left + dx * s, top + dy * s}; };
  avatarSilhouette out;
  out.body = {at(0, 10), at(6, 8), at(11, 2), at(22, 2), at(27, 8), at(32, 10), at(32, 15), at(0, 15)};
  out.wheels = {at(7, 15), at(25, 15)};
  out.wheelRadius = 3 * s;
  return out;
}

std::vector<std::uint16_t> triangulate(std::span<const shapePoint> polygon) {
  std::vector<std::uint16_t> out;
  if (polygon.size() < 3) return out;
  std::vector<std::uint16_t> left(polygon.size());
  std::iota(left.begin(), left.end(), std::uint16_t{0});
  // Shoelace sum, twice the polygon's signed area. Its sign picks the orientation under which
  // convex corners test positive; a zero area takes +1.
  double area = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const shapePoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    area += double(a.x) * b.y - double(b.x) * a.y;
  }
  const double orientation = area < 0 ? -1 : 1;
  while (left.size() > 3) {
    bool clipped = false;
    // Each pass clips at most one ear and then starts scanning again from the first remaining
    // corner.
    for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
      // The previous, current and next remaining corners, wrapping around at both ends.
      const std::uint16_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                          ic = left[(i + 1) % left.size()];
      const shapePoint a = polygon[ia], b = polygon[ib], c = polygon[ic];
      if (cross(a, b, c) * orientation <= 0) continue;  // a reflex or flat corner is no ear
      bool empty = true;
      for (std::uint16_t k : left) {
        if (k == ia || k == ib || k == ic) continue;
        if (inside(polygon[k], a, b, c, orientation)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + std::ptrdiff_t(i));
      clipped = true;
    }
    // When a full pass finds no ear, more than three corners stay uncovered and the last step
    // below adds nothing.
    if (!clipped) break;  // not a simple polygon: keep what was clipped
  }
  // Example: a convex square 0..3 clips (3, 0, 1) at its first corner, which leaves 1, 2, 3 for
  // this final triangle.
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

void fillAvatarShape(engine::Canvas& screen, std::span<const shapePoint> vertices,
                     std::span<const std::uint16_t> indices) {
  // A trailing partial triple is ignored, and a triple with an out-of-range index is skipped.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size())
      continue;
    const shapePoint a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
    screen.moveTo(a.x, a.y);
    screen.lineTo(b.x, b.y);
    screen.lineTo(c.x, c.y);
    screen.closePath();
  }
  screen.fillPath(kSilhouetteBody);
}

void drawSilhouette(engine::Canvas& screen, int x, int y, int width, int height) {
  const avatarSilhouette s = silhouetteIn(x, y, width, height);
  // Built on the first call and shared by all later ones; the corner order is the same for any
  // box, so the indexes fit each one.
  static const std::vector<std::uint16_t> triangles = triangulate(silhouetteIn(0, 0, 48, 24).body);
  fillAvatarShape(screen, s.body, triangles);
  // The wheels come after the body, so they cover its lower edge.
  for (const shapePoint& w : s.wheels) screen.circle(w.x, w.y, s.wheelRadius, kSilhouetteWheel);
}

}  // namespace kelmor::ui
