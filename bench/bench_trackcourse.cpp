// Cost of loading a track course the way the test-conditions form does, on
// the GUI thread: reading, parsing and hashing the geometry file with its
// pace file and Sprint route. The course is game-sized: 2400 road points
// 5 m apart (12 km), 16000 road polygons in four materials, a pace file
// and a Sprint route. Goal: under 100 ms.
#include "simulation/track_course.h"

#include "support/frd_builder.h"
#include "support/spd_builder.h"
#include "support/sprint_builder.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace kelmor::simulation {
namespace {

using namespace testsupport;

constexpr std::uint32_t kSegments = 2400;

struct gameSizedTrack {
  TempDir dir{"bench-course"};
  gameSizedTrack() {
    std::vector<FrdRoadQuad> quads;
    const std::uint8_t materials[4] = {1, 12, 7, 2};
    for (int row = 0; row < 4000; ++row)
      for (int lane = 0; lane < 4; ++lane) {
        const float x = -7.0f + 3.5f * static_cast<float>(lane), z = 3.0f * static_cast<float>(row);
        quads.push_back({{{{x, z}, {x + 3.5f, z}, {x + 3.5f, z + 3.0f}, {x, z + 3.0f}}}, materials[(row / 50 + lane) % 4]});
      }
    dir.Write("TR0.FRD", FrdBytes(FrdRoad(kSegments, 5, quads)));
    std::vector<std::uint8_t> speeds;
    for (std::uint32_t i = 0; i < kSegments; ++i) speeds.push_back(static_cast<std::uint8_t>(40 + i % 60));
    dir.Write("SPDFA.BIN", SpdMinimal(kSegments, speeds));
    dir.Write("Sprint.route", SprintRouteBytes({"SPR1", kSegments, 100, 2200}));
  }
};

void BM_LoadGameSizedCourse(benchmark::State& state) {
  const gameSizedTrack track;
  for (auto _ : state) {
    Result<TrackCourse> course = LoadTrackCourse(track.dir.path(), false);
    if (!course) {
      state.SkipWithError(course.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(course->Hash());
  }
  state.SetLabel("2400 segments, 16000 road polygons");
}
BENCHMARK(BM_LoadGameSizedCourse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmor::simulation

BENCHMARK_MAIN();
