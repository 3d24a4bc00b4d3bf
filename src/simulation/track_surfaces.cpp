/*
 * Computes each road material's share of a track mesh's road surface area. For each block it walks
 * the surface records, takes the material from the low five bits of the flags, looks up the
 * polygon in list 4 of the block, and adds the polygon's area projected onto the X–Z plane to that
 * material's total. Records with a material, polygon or vertex index out of range, or with zero or
 * non-finite area, are skipped. Shares are percentages of all counted area, largest first.
 */
#include "simulation/track_course_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

namespace kelmor::simulation {
namespace {

constexpr int materialCount = 24;  // road materials 0 to 23

// The area of a quadrilateral on the horizontal plane, as two triangles
// from its first vertex.
double horizontalArea(const frd::MeshVertex& v0, const frd::MeshVertex& v1, const frd::MeshVertex& v2,
                      const frd::MeshVertex& v3) {
  // Half the absolute cross product of each triangle in X and Z; a square of side 2 gives 2 + 2 =
  // 4.
  const double a = std::fabs((v1.X - v0.X) * (v2.Z - v0.Z) - (v1.Z - v0.Z) * (v2.X - v0.X)) / 2;
  const double b = std::fabs((v2.X - v0.X) * (v3.Z - v0.Z) - (v3.X - v0.X) * (v2.Z - v0.Z)) / 2;
  return a + b;
}

}  // namespace

std::vector<SurfaceShare> trackSurfaces(const frd::Mesh& mesh) {
  std::array<double, materialCount> totals{};
  double grand = 0;
  for (const frd::MeshBlock& block : mesh.Blocks) {
    // A polygon is counted once per material in a block, however many
    // surface records name it.
    std::unordered_set<std::uint32_t> seen;
    const std::vector<frd::MeshPoly>& road = block.Polys[4];
    for (const frd::MeshSurface& s : block.Surfaces) {
      const int material = s.Flags & 0x1F;
      if (material >= materialCount || s.PolygonIndex >= road.size()) continue;
      // A material fits below 32, so the key combines the polygon index and the material in one
      // number.
      const std::uint32_t key = std::uint32_t(s.PolygonIndex) * 32 + std::uint32_t(material);
      if (!seen.insert(key).second) continue;
      const frd::MeshPoly& poly = road[s.PolygonIndex];
      const bool inside = std::all_of(poly.V.begin(), poly.V.end(), [&](std::int32_t v) {
        return v >= 0 && static_cast<std::size_t>(v) < block.Verts.size();
      });
      if (!inside) continue;
      const double area = horizontalArea(block.Verts[std::size_t(poly.V[0])], block.Verts[std::size_t(poly.V[1])],
                                         block.Verts[std::size_t(poly.V[2])], block.Verts[std::size_t(poly.V[3])]);
      if (!(area > 0) || !std::isfinite(area)) continue;
      totals[std::size_t(material)] += area;
      grand += area;
    }
  }
  std::vector<SurfaceShare> shares;
  for (int m = 0; m < materialCount; ++m) {
    // grand is the sum of all totals, so it is positive whenever a total is, and the division
    // never divides by zero.
    if (totals[std::size_t(m)] > 0)
      shares.push_back({static_cast<std::uint8_t>(m), totals[std::size_t(m)] * 100 / grand});
  }
  // stable_sort keeps equal shares in material order.
  std::stable_sort(shares.begin(), shares.end(),
                   [](const SurfaceShare& a, const SurfaceShare& b) { return a.Percent > b.Percent; });
  return shares;
}

}  // namespace kelmor::simulation
