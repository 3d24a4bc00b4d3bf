/*
 * Rasterises a Mesh onto a premultiplied CanvasWidth by CanvasHeight canvas for downscale.
 * drawCanvas projects each corner onto the view's right, up and toward-viewer axes with no
 * perspective divide. It fits the projected bounds into fitWidth by fitHeight at the canvas centre
 * and adds a ground shadow in the side view. Each triangle is then filled with a depth test, a
 * flat or skin colour, and interpolated diffuse light. render chains mesh(), paint() on its own
 * skin copy, drawCanvas and downscale, stopping at the first error.
 */
#include "vehicle/avatar/render.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kelmor::avatar {
namespace {

// View of the side picture: right and toward-viewer unit vectors of a camera
// a little above and in front of the car's right flank.
constexpr vec sideRight{0.6273295378726446, 0, -0.7787539090832829};
constexpr vec sideForward{0.7202881729152807, 0.3801520912608426, 0.580232139292865};
// The top view looks down the y axis: z runs to the right on the canvas, and U comes out as (1, 0,
// 0), so canvas y is −x.
constexpr vec topRight{0, 0, 1};
constexpr vec topForward{0, 1, 0};
// Direction toward the light, unit length.
constexpr vec light{0.450312825898052, 0.7505213764967533, 0.48366933152012986};
// This opaque colour is used for wheel triangles only when no skin is given.
constexpr RGBA tyreColor{70, 75, 83, 255};
constexpr double fitWidth = 270;   // largest model width on the canvas
constexpr double fitHeight = 129;  // largest model height on the canvas
// The vertical half-axis of the shadow ellipse, in canvas pixels; shadowAlpha is its peak alpha at
// the centre.
constexpr double shadowRadiusY = 10;
constexpr double shadowAlpha = 72;

double dot(const vec& a, const vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

vec cross(const vec& a, const vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A corner on the canvas.
struct point {
  double x = 0, y = 0;  // pixel position
  double depth = 0;     // larger is nearer the viewer
  double light = 0;     // unit normal dotted with the light direction
};

// A zero-length normal gives 0, so the corner gets only base light. Faces turned away give
// negative values, which drawCanvas clamps after interpolation.
double lightOf(const vec& n) {
  const double len = std::sqrt(dot(n, n));
  if (len <= 1e-9) return 0;
  return dot(vec{n.x / len, n.y / len, n.z / len}, light);
}

// Scales the channel, adds 8 and caps at 255; the cast truncates. For example, 200 at intensity
// 1.12 gives 224 + 8 = 232.
std::uint8_t shade(std::uint8_t channel, double intensity) {
  return static_cast<std::uint8_t>(std::min(255.0, channel * intensity + 8));
}

// Pixel box bound, clamped to the canvas before it becomes an integer.
int clampToInt(double v, int hi) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(hi))); }

}  // namespace

Result<Image> drawCanvas(const Mesh& m, const Skin* skin, int paintIndex, bool top) {
  const Color bodyHSV = paintedColors(m.colors, paintIndex)[0];
  const RGBA body = hsv(bodyHSV.H, bodyHSV.S, bodyHSV.V);
  const vec R = top ? topRight : sideRight;
  const vec F = top ? topForward : sideForward;
  // U is F × R, the canvas up axis, which is perpendicular to both.
  const vec U = cross(F, R);

  std::vector<point> pts(m.triangles.size() * 3);
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const corner& c = m.triangles[t].c[k];
      point& p = pts[t * 3 + k];
      p.x = dot(R, c.p);
      // Negated because canvas rows grow downward.
      p.y = -dot(U, c.p);
      p.depth = dot(F, c.p);
      p.light = lightOf(c.n);
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  const double width = maxX - minX, height = maxY - minY;
  // An empty mesh leaves width at minus infinity and fails here. So do NaN bounds and a view that
  // flattens the model to a line.
  if (!(width > 1e-6) || !(height > 1e-6)) return fail("empty FCE4 preview bounds");
  // One scale for both axes, the tighter one wins: bounds of 4.5 by 1.5 give min(60, 86) = 60.
  const double s = std::min(fitWidth / width, fitHeight / height);
  const double offX = CanvasWidth / 2.0 - (minX + maxX) * s / 2;
  // Centres the scaled bounds on the canvas, with the vertical one shifted a pixel higher.
  const double offY = CanvasHeight / 2.0 - (minY + maxY) * s / 2 - 1;
  // After scaling, lowest is the largest canvas y, the model's bottom edge, which the shadow sits
  // under.
  double lowest = -std::numeric_limits<double>::infinity();
  for (point& p : pts) {
    p.x = p.x * s + offX;
    p.y = p.y * s + offY;
    lowest = std::max(lowest, p.y);
  }

  Image canvas(CanvasWidth, CanvasHeight, Alpha::Premultiplied);
  std::vector<double> zbuf(std::size_t{CanvasWidth} * CanvasHeight, -std::numeric_limits<double>::infinity());

  if (!top) {
    // The ellipse is as wide as the scaled model and centred horizontally on the canvas, 4 pixels
    // above the bottom edge.
    const double radius = width * s / 2;
    const double centre = lowest - 4;
    for (int y = 0; y < CanvasHeight; ++y) {
      for (int x = 0; x < CanvasWidth; ++x) {
        const double dx = (x - CanvasWidth / 2.0) / radius, dy = (y - centre) / shadowRadiusY;
        const double q = dx * dx + dy * dy;
        if (!(q < 1)) continue;
        const double fade = 1 - q;
        // Only alpha is set, so the shadow is premultiplied black. At q = 0.5 its alpha is 72 ×
        // 0.25 = 18, and any triangle drawn later overwrites it.
        canvas.Pix[(static_cast<std::size_t>(y) * CanvasWidth + static_cast<std::size_t>(x)) * 4 + 3] =
            static_cast<std::uint8_t>(shadowAlpha * fade * fade);
      }
    }
  }

  // The budget counts clamped bounding-box pixels rather than covered ones, so large thin
  // triangles use it up fastest.
  std::int64_t budget = PixelBudget;
  for (std::size_t t = 0; t < m.triangles.size(); ++t) {
    const triangle& tri = m.triangles[t];
    const point& p0 = pts[t * 3];
    const point& p1 = pts[t * 3 + 1];
    const point& p2 = pts[t * 3 + 2];
    const double area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    // Near-zero area would blow up the weight division below, so such slivers are skipped.
    if (std::fabs(area) < 0.01) continue;
    // The boxes are half-open: x1 and y1 are exclusive, and a triangle entirely off the canvas
    // gets an empty box.
    const int x0 = clampToInt(std::floor(std::min({p0.x, p1.x, p2.x})), CanvasWidth);
    const int y0 = clampToInt(std::floor(std::min({p0.y, p1.y, p2.y})), CanvasHeight);
    const int x1 = clampToInt(std::ceil(std::max({p0.x, p1.x, p2.x})), CanvasWidth);
    const int y1 = clampToInt(std::ceil(std::max({p0.y, p1.y, p2.y})), CanvasHeight);
    budget -= std::int64_t{std::max(0, x1 - x0)} * std::max(0, y1 - y0);
    if (budget < 0) return fail("FCE4 preview too complex");
    const RGBA flat = tri.wheel ? tyreColor : body;

    for (int y = y0; y < y1; ++y) {
      // Coverage and every interpolated value are sampled at pixel centres.
      const double cy = y + 0.5;
      for (int x = x0; x < x1; ++x) {
        const double cx = x + 0.5;
        // Dividing by the signed area makes inside weights positive for
        // either winding, so back faces are drawn too.
        const double w0 = ((p1.x - cx) * (p2.y - cy) - (p2.x - cx) * (p1.y - cy)) / area;
        const double w1 = ((p2.x - cx) * (p0.y - cy) - (p0.x - cx) * (p2.y - cy)) / area;
        const double w2 = ((p0.x - cx) * (p1.y - cy) - (p1.x - cx) * (p0.y - cy)) / area;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const std::size_t at = static_cast<std::size_t>(y) * CanvasWidth + static_cast<std::size_t>(x);
        const double depth = w0 * p0.depth + w1 * p1.depth + w2 * p2.depth;
        // Only a strictly nearer depth is drawn, so at equal depth the earlier triangle stays. A
        // NaN depth is never drawn.
        if (!(depth > zbuf[at])) continue;
        RGBA color = flat;
        if (skin != nullptr) {
          // Texture coordinates use the same canvas-space weights as depth and light.
          const double u = w0 * tri.c[0].u + w1 * tri.c[1].u + w2 * tri.c[2].u;
          const double v = w0 * tri.c[0].v + w1 * tri.c[1].v + w2 * tri.c[2].v;
          auto texel = [](double coord, int size) {
            // Zero, negative and NaN coordinates pick the first texel, and 1 or more picks the
            // last. For example, 0.5 on 256 texels picks texel 128.
            if (!(coord > 0)) return 0;
            if (coord >= 1) return size - 1;
            return std::min(size - 1, static_cast<int>(size * coord));
          };
          color = skin->at(texel(u, skin->Width), texel(v, skin->Height));
          if (color.a == 0) continue;  // a see-through texel leaves what lies behind
        }
        // The diffuse term is clamped at 0, so intensity runs from 0.64 when unlit to 1.12 when
        // fully lit.
        const double intensity = std::max(0.0, w0 * p0.light + w1 * p1.light + w2 * p2.light) * 0.48 + 0.64;
        std::uint8_t* px = &canvas.Pix[at * 4];
        px[0] = shade(color.r, intensity);
        px[1] = shade(color.g, intensity);
        px[2] = shade(color.b, intensity);
        // The pixel is opaque, so its premultiplied and straight colours agree.
        px[3] = 255;
        zbuf[at] = depth;
      }
    }
  }
  return canvas;
}

// skin is taken by value, so paint recolours only this copy. TRY returns the first error from mesh
// or drawCanvas.
Result<Image> render(std::span<const std::uint8_t> model, std::optional<Skin> skin, const Key& key) {
  const Mesh m = TRY(mesh(model));
  if (skin) paint(*skin, m.colors, key.Paint);
  const Image canvas = TRY(drawCanvas(m, skin ? &*skin : nullptr, key.Paint, key.Top));
  return downscale(canvas, PictureWidth, PictureHeight);
}

}  // namespace kelmor::avatar
