#include "ui/library/avatar_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelmor::ui {
namespace {

double twiceArea(shapePoint a, shapePoint b, shapePoint c) {
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

TEST(AvatarShape, SilhouetteScalesWithTheBoxHeight) {
  constexpr float kS = 25.0f / 24;
  struct Case {
    int x, y, width, height;
    shapePoint nose, roof, wheel;  // body corner 0, corner 2, front wheel
    float radius;
  };
  const Case cases[] = {
      // s = 1: left = 0 + 24 - 16, top = 0 + 12 - 9
      {0, 0, 48, 24, {8, 13}, {19, 5}, {15, 18}, 3},
      // s = 2 in a box at (10, 20): left = 10 + 50 - 32, top = 20 + 24 - 18
      {10, 20, 100, 48, {28, 46}, {50, 30}, {42, 56}, 6},
      // odd sizes halve in whole pixels: left = 5 + 24 - 16 s, top = 0 + 12 - 9 s with s = 25/24
      {5, 0, 49, 25, {29 - 16 * kS, 12 - 9 * kS + 10 * kS}, {29 - 16 * kS + 11 * kS, 12 - 9 * kS + 2 * kS},
       {29 - 16 * kS + 7 * kS, 12 - 9 * kS + 15 * kS}, 3 * kS},
  };
  for (const Case& c : cases) {
    const avatarSilhouette s = silhouetteIn(c.x, c.y, c.width, c.height);
    EXPECT_FLOAT_EQ(s.body[0].x, c.nose.x);
    EXPECT_FLOAT_EQ(s.body[0].y, c.nose.y);
    EXPECT_FLOAT_EQ(s.body[2].x, c.roof.x);
    EXPECT_FLOAT_EQ(s.body[2].y, c.roof.y);
    EXPECT_FLOAT_EQ(s.wheels[0].x, c.wheel.x);
    EXPECT_FLOAT_EQ(s.wheels[0].y, c.wheel.y);
    EXPECT_FLOAT_EQ(s.wheelRadius, c.radius);
  }
}

TEST(AvatarShape, TrianglesCoverTheConcaveBodyExactly) {
  const avatarSilhouette s = silhouetteIn(0, 0, 48, 24);
  const std::vector<std::uint16_t> t = triangulate(s.body);
  ASSERT_EQ(t.size(), 3u * 6);  // n - 2 triangles
  double polygon = 0, covered = 0;
  for (std::size_t i = 0; i < s.body.size(); ++i) {
    const shapePoint a = s.body[i], b = s.body[(i + 1) % s.body.size()];
    polygon += double(a.x) * b.y - double(b.x) * a.y;
  }
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const double a = twiceArea(s.body[t[i]], s.body[t[i + 1]], s.body[t[i + 2]]);
    EXPECT_GT(a * polygon, 0) << "triangle " << i / 3 << " turns against the body";
    covered += a;
  }
  EXPECT_NEAR(covered, polygon, 1e-9);
  EXPECT_TRUE(triangulate(std::vector<shapePoint>{{0, 0}, {1, 1}}).empty());
}

TEST(AvatarShape, DrawnInTheSilhouetteColours) {
  engine::Canvas screen(engine::Image(96, 48));
  screen.clear({13, 17, 23, 255});
  drawSilhouette(screen, 0, 0, 96, 48);  // s = 2, left 16, top 6
  const engine::Image& f = screen.target();
  const engine::Color body = f.colorAt(16 + 2 * 16, 6 + 2 * 11);  // middle of the cabin
  EXPECT_NEAR(body.r, 48, 1);
  EXPECT_NEAR(body.g, 59, 1);
  EXPECT_NEAR(body.b, 74, 1);
  EXPECT_EQ(f.colorAt(16 + 2 * 7, 6 + 2 * 17), kSilhouetteWheel);  // inside the front wheel, below the body
  EXPECT_EQ(f.colorAt(16 + 2 * 3, 6 + 2 * 5), (engine::Color{13, 17, 23, 255}));  // above the bonnet
  EXPECT_EQ(f.colorAt(16 + 2 * 8, 6 + 2 * 7), body);  // the concave corner below the windscreen is filled
}

}  // namespace
}  // namespace kelmor::ui
