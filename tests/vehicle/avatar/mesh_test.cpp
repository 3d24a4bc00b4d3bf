/*
 * Tests mesh, which reads FCE bytes into triangles whose corners carry a position, a normal and
 * texture coordinates, along with the model's colour table. Models come from the FCE builder, and
 * each test either checks which parts are kept by name or edits one field of a working model and
 * expects a refusal. Every refusal gives the single message "invalid FCE4 preview geometry",
 * whatever its cause.
 */
#include "vehicle/avatar/mesh.h"

#include "support/fce_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace kelmor::avatar {
namespace {

using testsupport::FceBox;
using testsupport::FceBytes;
using testsupport::FceModel;
using testsupport::FcePart;

// One triangle whose part sits at x = 100 * tag, so the corners tell which
// parts were taken.
FcePart marked(std::string name, int tag) {
  FcePart p;
  p.name = std::move(name);
  // Corners lie within one unit of x = 100 × tag, so dividing a corner's x by 100 and rounding
  // recovers the part's tag.
  p.position = {100.0f * static_cast<float>(tag), 0, 0};
  p.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  p.triangles.resize(1);
  p.triangles[0].index = {0, 1, 2};
  return p;
}

std::string meshError(const FceModel& model) {
  auto m = mesh(FceBytes(model));
  // Folds success into the text "(accepted)" so both outcomes compare as strings.
  return m ? "(accepted)" : m.error().message();
}

TEST(AvatarMesh, PicksTheFinestBodyAndWheelsWithoutAHighDetailTwin) {
  struct Case {
    std::vector<std::string> parts;
    std::set<std::string> shown;
  };
  // From these outcomes: the finest body of :HB, :MB and :LB is kept; :TB is not shown beside :LB;
  // a medium wheel is dropped only when its high-detail twin exists; and :OD, :OLB and :MRRWX are
  // not shown.
  const Case cases[] = {
      {{":HB", ":MB", ":LB"}, {":HB"}},
      {{":LB", ":MB"}, {":MB"}},
      {{":LB", ":TB"}, {":LB"}},
      {{":HB", ":MLFW", ":HLFW", ":MRFW", ":MRRWX"}, {":HB", ":HLFW", ":MRFW"}},
      {{":OLM", ":ORM", ":OC", ":OD", ":OLB", ":H"}, {":OLM", ":ORM", ":OC", ":H"}},
      {{":hb", ":mb", ":Mlfw", ":hLFW"}, {":hb", ":hLFW"}},  // names compare upper-cased
  };
  for (const Case& c : cases) {
    FceModel model;
    for (std::size_t i = 0; i < c.parts.size(); ++i) model.parts.push_back(marked(c.parts[i], static_cast<int>(i)));
    auto m = mesh(FceBytes(model));
    ASSERT_TRUE(m) << m.error().message();
    std::set<std::string> got;
    // Each tag equals the part's index in c.parts, so the rounded x names the part directly.
    for (const triangle& t : m->triangles) got.insert(c.parts[static_cast<std::size_t>(std::lround(t.c[0].p.x / 100))]);
    EXPECT_EQ(got, c.shown) << c.parts.front();
  }
}

TEST(AvatarMesh, CornersCarryPartPositionNormalsTextureAndTheWheelFlag) {
  FceModel model;
  FcePart body = FceBox(":HB", {1, 2, 3}, {0.5f, 0, 0});
  body.position = {10, 20, 30};
  model.parts = {body, marked(":HLFW", 0)};
  model.parts[1].normals = {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}};
  model.parts[1].triangles[0].u = {0.25f, 0.5f, 0.75f};
  model.parts[1].triangles[0].v = {-1, 2, 3};
  model.colors = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  auto m = mesh(FceBytes(model));
  ASSERT_TRUE(m) << m.error().message();
  // The box gives 12 triangles and the marked wheel part one more, which comes last.
  ASSERT_EQ(m->triangles.size(), 13u);
  // The first box face is +X: its first corner is (hx, hy, hz) plus the
  // box centre plus the part position.
  const corner& c = m->triangles[0].c[0];
  // Half-size 1 plus centre 0.5 plus position 10 gives 11.5; likewise 2 + 20 = 22 and 3 + 30 = 33.
  EXPECT_EQ(c.p.x, 11.5);
  EXPECT_EQ(c.p.y, 22);
  EXPECT_EQ(c.p.z, 33);
  EXPECT_EQ(c.n.x, 1);
  EXPECT_FALSE(m->triangles[0].wheel);
  const triangle& w = m->triangles[12];
  EXPECT_TRUE(w.wheel);
  EXPECT_EQ(w.c[1].p.x, 1);
  EXPECT_EQ(w.c[2].n.z, 2);  // normals as stored; the renderer scales them
  EXPECT_EQ(w.c[1].u, 0.5);
  EXPECT_EQ(w.c[0].v, -1);
  EXPECT_EQ(m->colors[0], (Color{1, 2, 3, 4}));
  EXPECT_EQ(m->colors[3], (Color{13, 14, 15, 16}));

  model.colors.reset();
  m = mesh(FceBytes(model));
  ASSERT_TRUE(m);
  // A model without a colour table gets defaultModelColors().
  EXPECT_EQ(m->colors, defaultModelColors());
}

TEST(AvatarMesh, VersionKeepsOnlyItsMiddleBits) {
  FceModel model;
  model.parts = {FceBox(":HB", {1, 1, 1})};
  model.version = 0xAB10101F;
  EXPECT_EQ(meshError(model), "(accepted)");
  model.version = 0x00101000;
  EXPECT_EQ(meshError(model), "invalid FCE4 preview geometry");
}

TEST(AvatarMesh, CoordinatesJustBelowTheLimitAreAccepted) {
  FceModel model;
  model.parts = {marked(":HB", 0)};
  // Coordinates of ±9999.99 and texture values of ±9999 pass, while 10000 is refused in the
  // damaged-model cases.
  model.parts[0].vertices[1] = {9999.99f, -9999.99f, 0};
  model.parts[0].triangles[0].u = {-9999, 0, 9999};
  EXPECT_EQ(meshError(model), "(accepted)");
}

TEST(AvatarMesh, RefusesDamagedModels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto good = [] {
    FceModel m;
    m.parts = {FceBox(":HB", {1, 1, 2}), marked(":HLFW", 1)};
    return m;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto edit = [&](const char* what, auto change) {
    FceModel m = good();
    change(m);
    cases.push_back({what, FceBytes(m)});
  };
  {
    std::vector<std::uint8_t> b = FceBytes(good());
    b.resize(FceHeaderSize - 1);
    cases.push_back({"shorter than the header", b});
    b = FceBytes(good());
    // Dropping the last byte leaves the triangle table reaching one byte past the file's end.
    b.pop_back();
    cases.push_back({"triangle table one byte beyond the file", b});
  }
  edit("version", [](FceModel& m) { m.version = 0x00202020; });
  // These counts show that triangles and vertices must each number from 1 to 100000, and parts
  // from 1 to 64.
  edit("0 triangles", [](FceModel& m) { m.triangleCount = 0; });
  edit("100001 triangles", [](FceModel& m) { m.triangleCount = 100001; });
  edit("0 vertices", [](FceModel& m) { m.vertexCount = 0; });
  edit("100001 vertices", [](FceModel& m) { m.vertexCount = 100001; });
  edit("0 parts", [](FceModel& m) { m.partCount = 0; });
  edit("65 parts", [](FceModel& m) { m.partCount = 65; });
  // Offsets whose 32-bit sums with the header size would wrap around into
  // the zero-filled end of the header, where they would read as a
  // plausible (collapsed) model.
  edit("vertex table at 2^32 - 312", [](FceModel& m) { m.vertexTable = 0xFFFFFFFFu - 311; });
  edit("normal table at 2^32 - 312", [](FceModel& m) { m.normalTable = 0xFFFFFFFFu - 311; });
  edit("triangle table at 2^32 - 1592", [](FceModel& m) { m.triangleTable = 0xFFFFFFFFu - 1591; });
  edit("vertex at x 10000", [](FceModel& m) { m.parts[0].vertices[0][0] = 10000; });
  edit("vertex at y -10000", [](FceModel& m) { m.parts[0].vertices[5][1] = -10000; });
  // The stored 9000 is under the limit, but adding the part's position of 1000 reaches 10000, so
  // the limit applies to the placed vertex.
  edit("vertex beyond 10000 with its part", [](FceModel& m) {
    m.parts[1].vertices[1][2] = 9000;
    m.parts[1].position[2] = 1000;
  });
  edit("vertex z NaN", [&](FceModel& m) { m.parts[0].vertices[3][2] = nan; });
  edit("vertex infinite", [&](FceModel& m) { m.parts[0].vertices[3][0] = -inf; });
  edit("normal NaN", [&](FceModel& m) { m.parts[1].normals = {{0, 1, 0}, {nan, 0, 0}, {0, 1, 0}}; });
  edit("u at 10000", [](FceModel& m) { m.parts[0].triangles[4].u[2] = 10000; });
  edit("v NaN", [&](FceModel& m) { m.parts[0].triangles[4].v[0] = nan; });
  edit("part position NaN", [&](FceModel& m) { m.parts[1].position[0] = nan; });
  edit("part vertices beyond the file's", [](FceModel& m) { m.parts[1].vertexCount = 4; });
  edit("part first vertex beyond the file's", [](FceModel& m) { m.parts[1].firstVertex = 0xFFFFFFFFu; });
  // The box holds triangles 0 to 11 and the wheel holds 12, so two triangles starting at 12 reach
  // a 14th that the file lacks.
  edit("part triangles beyond the file's", [](FceModel& m) { m.parts[1].firstTriangle = 12; m.parts[1].triangleCount = 2; });
  edit("vertex index beyond the part", [](FceModel& m) { m.parts[1].triangles[0].index[2] = 3; });
  edit("vertex index negative", [](FceModel& m) { m.parts[1].triangles[0].index[0] = 0xFFFFFFFFu; });
  edit("no shown part", [](FceModel& m) {
    m.parts[0].name = ":OD";
    m.parts[1].name = ":LLFW";
  });
  // The only shown part has no triangles, which counts as nothing to draw.
  edit("only empty shown parts", [](FceModel& m) {
    m.parts[0].name = ":OD";
    m.parts[1].triangleCount = 0;
  });
  for (const Case& c : cases) {
    auto m = mesh(c.bytes);
    EXPECT_EQ(m ? "(accepted)" : m.error().message(), "invalid FCE4 preview geometry") << c.what;
  }
}

TEST(AvatarMesh, ShownPartsTogetherKeepAtMostTheTriangleLimit) {
  // Two parts over the same 60,000 triangles would keep 120,000.
  FceModel model;
  FcePart body = marked(":HB", 0);
  // 60000 copies of the one triangle, all over the same three vertices.
  body.triangles.assign(60000, body.triangles[0]);
  FcePart copy;
  copy.name = ":HX";
  copy.firstVertex = 0;
  copy.vertexCount = 3;
  copy.firstTriangle = 0;
  // The second part points at the body's vertices and triangles, so it adds no data of its own,
  // yet it counts again once shown.
  copy.triangleCount = 60000;
  model.parts = {body, copy};
  EXPECT_EQ(meshError(model), "invalid FCE4 preview geometry");
  model.parts[1].triangleCount = 40000;
  auto m = mesh(FceBytes(model));
  ASSERT_TRUE(m);
  // 60000 + 40000 = 100000 is kept, so the limit is inclusive, matching the refusal of 100001
  // triangles in the file.
  EXPECT_EQ(m->triangles.size(), 100000u);
}

}  // namespace
}  // namespace kelmor::avatar
