// The Vehicle Library's model and its preview pictures. Goals: grouping,
// filtering and sorting a catalogue of 10,000 configurations under 20 ms
// (it runs once per change of filter, sort or catalogue, never per frame);
// a frame's picture look-ups of 18 lines and the collection of finished
// pictures under 50 µs; a whole frame of the library page at 1240 by 790
// with 18 lines and their pictures under 5 ms.
#include "bench_window.h"
#include "ui/library/avatar_cache.h"
#include "ui/library/library_view.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kelmor::ui {
namespace {

using namespace kelmor::benchwindow::names;

// 10,000 configurations of 1,250 vehicles (levels 0 to 3, CARP and ZRK),
// archives and loose folders mixed, a sixth of them without specifications.
std::vector<library::Row> catalogue() {
  static const char* classes[] = {"AAA", "AA", "A", "B", "Traffic", ""};
  std::vector<library::Row> rows;
  rows.reserve(10000);
  for (int v = 0; v < 1250; ++v) {
    const std::string car = (v % 7 == 0 ? "Émile " : "Car ") + std::to_string((v * 7919) % 1250);
    const bool loose = v % 5 == 0;
    const std::string folder = "/home/user/QRX5/DATA/" + std::string(loose ? "EXCARS/" : "CARS/") + "car" +
                               std::to_string(v);
    for (int level = 0; level < 4; ++level) {
      for (vehicle::Kind kind : {vehicle::Kind::TXT, vehicle::Kind::ZRK}) {
        library::Row r;
        r.Car = car;
        r.Class = classes[v % 6];
        r.VehicleID = "vehicle-" + std::to_string(v);
        r.ID = r.VehicleID + "/" + library::Name(level, kind);
        r.Level = level;
        r.Kind = kind;
        r.Source = loose ? library::Source{folder + "/" + library::Name(level, kind), ""}
                         : library::Source{folder + "/CAR.VIV", library::Name(level, kind)};
        if (v % 6 != 5) {
          r.Specs = vehicle::Specs{};
          r.Specs->PeakKW = 60 + (v * 37) % 400 + level * 10;
          r.Specs->PeakNm = 120 + (v * 53) % 500;
          r.Specs->MassKg = 900 + (v * 11) % 1200;
          r.Specs->Forward = 4 + v % 3;
          r.Specs->Redline = 6000 + (v * 13) % 2500;
        }
        if (v % 17 == 0 && level == 2) r.Issue = "torque curve too short";
        rows.push_back(std::move(r));
      }
    }
  }
  return rows;
}

void BM_LibraryView10000Rows(gb::State& state) {
  const std::vector<library::Row> rows = catalogue();
  static const char* filters[] = {"", "kw>200 level=0", "car 1", "cars/car1"};
  static const char* sorts[] = {"", "kW", "Source", "Gears"};
  const libraryViewKey key{filters[state.range(0)], sorts[state.range(1)], uiLanguage::english, state.range(1) == 1, rows.size()};
  std::size_t shown = 0;
  for (auto _ : state) {
    const libraryViewCache view = buildLibraryView(key, {&rows, "/home/user/QRX5"});
    shown = view.groups.size();
    gb::DoNotOptimize(view.groups.data());
  }
  state.SetLabel("filter \"" + key.filter + "\", sort \"" + key.sort + "\", " + std::to_string(shown) + " shown");
}
BENCHMARK(BM_LibraryView10000Rows)
    ->Args({0, 0})->Args({1, 1})->Args({2, 2})->Args({3, 3})->Unit(gb::kMillisecond);

// One frame's worth of picture work with every picture ready: 18 look-ups
// and a collection that finds nothing.
void BM_AvatarLookupCollect18(gb::State& state) {
  Context ctx;
  avatarCache cache(ctx, [](const avatar::Key&) -> Result<kelmor::Image> {
    return kelmor::Image(avatar::PictureWidth, avatar::PictureHeight);
  });
  std::vector<avatar::Key> keys;
  for (int i = 0; i < int(kAvatarEntries); ++i)
    keys.push_back({"/home/user/QRX5/DATA/CARS/car" + std::to_string(i) + "/CAR.VIV", i % 4, false, i % 9, false});
  for (std::size_t i = 0; i < keys.size(); ++i) {
    while (cache.lookup(keys[i]).empty()) {
      cache.collect();
      std::this_thread::yield();
    }
  }
  std::size_t first = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < 18; ++i) gb::DoNotOptimize(cache.lookup(keys[(first + i) % keys.size()]));
    cache.collect();
    first = (first + 1) % keys.size();  // scrolling
  }
}
BENCHMARK(BM_AvatarLookupCollect18)->Unit(gb::kMicrosecond);

// The same while no picture is there yet and the job queue is full: every
// look-up is refused at once.
void BM_AvatarLookupCollectQueueFull(gb::State& state) {
  Context ctx;
  std::atomic<bool> release{false};
  avatarCache cache(ctx, [&](const avatar::Key&) -> Result<kelmor::Image> {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fail("no neighboring CAR.VIV");
  });
  std::vector<avatar::Key> keys;
  for (int i = 0; i < 64; ++i) keys.push_back({"/cars/car" + std::to_string(i) + "/CAR.VIV", 0, false, 0, false});
  for (const avatar::Key& k : keys) cache.lookup(k);
  cache.reset();  // none held: every look-up below tries the full queue
  std::size_t first = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < 18; ++i) gb::DoNotOptimize(cache.lookup(keys[(first + i) % keys.size()]));
    cache.collect();
    ++first;
  }
  release = true;
}
BENCHMARK(BM_AvatarLookupCollectQueueFull)->Unit(gb::kMicrosecond);

// Update and Draw of the whole window on the library page: 1,250 vehicles,
// all optional columns, 18 lines on the page with their pictures ready.
void BM_LibraryFrame18Pictures(gb::State& state) {
  benchwindow::Window win(state, "bench-library");
  if (!win.ui) return;
  UI& u = *win.ui;
  engine::HeadlessRunner& runner = win.runner;
  u.library.avatars = newAvatarCache(win.ctx, [](const avatar::Key& key) -> Result<kelmor::Image> {
    kelmor::Image img(avatar::PictureWidth, avatar::PictureHeight, Alpha::Premultiplied);
    img.Fill(Color{std::uint8_t(40 * key.Level), 90, 160, 255});
    return img;
  });
  u.project.Columns = {"Files", "kW", "N·m", "Mass kg", "Gears", "RPM", "Status"};
  u.library.insertRows(catalogue());
  runner.Step(u);
  // Frames until every shown line has its picture.
  for (int i = 0; i < 5000; ++i) {
    runner.Step(u);
    std::size_t ready = 0;
    for (const auto& [key, entry] : u.library.avatars->entries) ready += entry.image.empty() ? 0 : 1;
    if (ready >= 18) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (auto _ : state) {
    if (!runner.Step(u)) state.SkipWithError("step failed");
  }
}
BENCHMARK(BM_LibraryFrame18Pictures)->Unit(gb::kMillisecond);

}  // namespace
}  // namespace kelmor::ui

BENCHMARK_MAIN();
