// Cost of one preview picture: a plain box, a dense model of about 20,000
// triangles with a 512 by 512 skin, and the whole Load from an archive on
// disk. The loader draws one picture per library row it shows, so one
// picture should stay well under 20 ms.
#include "vehicle/avatar/avatar.h"
#include "vehicle/avatar/render.h"

#include "support/fce_builder.h"
#include "support/tga_builder.h"
#include "support/viv_builder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kelmor::avatar {
namespace {

using testsupport::FceBox;
using testsupport::FceBytes;
using testsupport::FceModel;
using testsupport::FcePart;

// The simplest model to draw: one ":HB" part made of a single box, with no wheels and no skin.
std::vector<std::uint8_t> box() {
  FceModel m;
  m.parts = {FceBox(":HB", {1, 0.6f, 2.2f})};
  return FceBytes(m);
}

// A car-sized ellipsoid of 100 by 100 quads, plus four wheel boxes.
std::vector<std::uint8_t> dense() {
  // Vertex grid of (n+1) by (n+1) = 10,201 points, with theta running pole to pole and phi once
  // around; the unit-sphere direction becomes the normal and, scaled by 0.9, 0.6 and 2.2, the
  // position.
  FcePart body;
  body.name = ":HB";
  constexpr int n = 100;
  const double pi = std::acos(-1.0);
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const double theta = pi * i / n, phi = 2 * pi * j / n;
      const float nx = static_cast<float>(std::sin(theta) * std::cos(phi));
      const float ny = static_cast<float>(std::cos(theta));
      const float nz = static_cast<float>(std::sin(theta) * std::sin(phi));
      body.vertices.push_back({nx * 0.9f, ny * 0.6f, nz * 2.2f});
      body.normals.push_back({nx, ny, nz});
    }
  }
  // Each grid cell becomes two triangles, so the body has 100 * 100 * 2 = 20,000 triangles.
  for (std::uint32_t i = 0; i < n; ++i) {
    for (std::uint32_t j = 0; j < n; ++j) {
      // a is the cell's corner in row i, b the next column, c the next row and d the diagonal; for
      // i = 1 and j = 2 the cell uses a = 103, b = 104, c = 204 and d = 205.
      const std::uint32_t a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
      testsupport::FceTriangle t1, t2;
      t1.index = {a, b, d};
      t2.index = {a, d, c};
      for (auto* t : {&t1, &t2}) {
        for (int k = 0; k < 3; ++k) {
          // All three corners of both triangles share the cell's (j/n, i/n), so each quad samples
          // the skin at one point.
          t->u[static_cast<std::size_t>(k)] = static_cast<float>(j) / n;
          t->v[static_cast<std::size_t>(k)] = static_cast<float>(i) / n;
        }
      }
      body.triangles.push_back(t1);
      body.triangles.push_back(t2);
    }
  }
  FceModel m;
  m.parts = {body};
  const char* wheels[] = {":HLFW", ":HRFW", ":HLRW", ":HRRW"};
  // An odd w puts the wheel at x = 0.85 and an even w at -0.85; w below 2 puts it at z = 1.4,
  // otherwise at -1.4. For example, w = 2 gives x = -0.85 and z = -1.4.
  for (int w = 0; w < 4; ++w) {
    m.parts.push_back(FceBox(wheels[w], {0.15f, 0.35f, 0.35f}, {w % 2 ? 0.85f : -0.85f, -0.4f, w < 2 ? 1.4f : -1.4f}));
  }
  return FceBytes(m);
}

std::optional<Skin> skin() {
  testsupport::TgaImage img = testsupport::TgaSolid(512, 512, {120, 130, 140, 255});
  // Stepping by 3 gives a third of the 262,144 pixels an alpha of 200, while the others keep 255.
  for (std::size_t i = 0; i < img.pixels.size(); i += 3) img.pixels[i].a = 200;  // body band, recoloured
  return decodeSkin(testsupport::TgaBytes(img));
}

void BM_RenderBox(benchmark::State& state) {
  const auto model = box();
  // Only the last Key field follows the argument, so Arg(0) and Arg(1) time the same untextured
  // box both ways.
  const Key key{"", 0, false, 0, state.range(0) != 0};
  for (auto _ : state) benchmark::DoNotOptimize(render(model, std::nullopt, key));
}
BENCHMARK(BM_RenderBox)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderDenseSkinned(benchmark::State& state) {
  const auto model = dense();
  const auto tex = skin();
  // The same argument switch as for the box, now with the dense model and the 512 by 512 skin.
  const Key key{"", 0, false, 3, state.range(0) != 0};
  for (auto _ : state) benchmark::DoNotOptimize(render(model, tex, key));
}
BENCHMARK(BM_RenderDenseSkinned)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadFromArchive(benchmark::State& state) {
  const auto model = dense();
  const auto tga = testsupport::TgaBytes(testsupport::TgaSolid(512, 512, {120, 130, 140, 255}));
  std::string dir = (std::filesystem::temp_directory_path() / "kelmor-bench-avatar-XXXXXX").string();
  // mkdtemp writes the unique folder name into dir's own buffer, so dir names the created folder
  // from here on.
  if (::mkdtemp(dir.data()) == nullptr) std::abort();
  const std::string path = dir + "/CAR.VIV";
  const auto bytes = testsupport::VivBytes(testsupport::VivLayout(
      {{"car.fce", std::string(model.begin(), model.end())}, {"car00.tga", std::string(tga.begin(), tga.end())}}));
  // The temporary stream is closed at the end of this statement, so the archive is complete on
  // disk before Load first reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const Key key{path, 0, false, 0, false};
  for (auto _ : state) benchmark::DoNotOptimize(Load(key));
  // The folder is removed only after the timed loop, because every Load reads the archive again
  // from the path in key.
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadFromArchive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::avatar

BENCHMARK_MAIN();
