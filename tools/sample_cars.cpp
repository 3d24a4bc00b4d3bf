#include "sample_cars.h"

#include "base/number.h"
#include "base/publish.h"
#include "formats/viv/archive.h"
#include "simulation/design.h"
#include "vehicle/conversions.h"
#include "vehicle/library/source.h"
#include "vehicle/templates.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

namespace kelmor::samples {
namespace {


std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Hue, saturation and value of the skin colour, as the model stores its
// colours (bytes, a full turn of hue is 256), with the transparency the
// game's models use.
std::array<std::uint8_t, 4> hsvOf(const std::array<std::uint8_t, 3>& rgb) {
  const int r = rgb[0], g = rgb[1], b = rgb[2];
  const int max = std::max({r, g, b}), min = std::min({r, g, b});
  const int delta = max - min;
  int hue = 0;
  if (delta > 0) {
    double h;
    if (max == r) {
      h = static_cast<double>(g - b) / delta;
    } else if (max == g) {
      h = 2 + static_cast<double>(b - r) / delta;
    } else {
      h = 4 + static_cast<double>(r - g) / delta;
    }
    hue = static_cast<int>(std::lround(h * 256 / 6));
    hue = ((hue % 256) + 256) % 256;
  }
  const int saturation = max == 0 ? 0 : delta * 255 / max;
  return {static_cast<std::uint8_t>(hue), static_cast<std::uint8_t>(saturation), static_cast<std::uint8_t>(max), 112};
}

// The blank CARP text given the car's chassis: what the designers do not
// touch (drive layout, drag, tyres, wheelbase, identity).
Result<vehicle::Document> chassisOf(const SampleCar& car, double dragScale) {
  vehicle::Document doc = TRY(vehicle::EmptyLegacy());
  const std::pair<const char*, std::vector<double>> records[] = {
      {"0", {static_cast<double>(car.serial)}},
      {"14", {car.dragSpeed * dragScale}},
      {"15", {car.topSpeed * dragScale}},
      {"16", {car.frontDrive}},
      {"24", {car.wheelbase}},
      {"35", {static_cast<double>(car.frontTire[0]), static_cast<double>(car.frontTire[1]),
              static_cast<double>(car.frontTire[2])}},
      {"36", {static_cast<double>(car.rearTire[0]), static_cast<double>(car.rearTire[1]),
              static_cast<double>(car.rearTire[2])}},
  };
  for (const auto& [key, values] : records) TRY_WRAP(doc.Apply(key, values), fmt::format("record {}", key));
  return doc;
}

// The TXT and ZRK configuration of one level: the CARP designer builds the
// engine and gearing, the AI designer fills the computer driver's table
// from the road load, and the ZRK twin is converted from the result.
Result<std::pair<std::string, std::string>> designLevel(const Context& ctx, const SampleCar& car, double powerFactor) {
  const double dragScale = std::cbrt(powerFactor);
  const vehicle::Document blank = TRY(chassisOf(car, dragScale));
  simulation::DesignSpec goal;
  goal.Mass = car.massKg;
  goal.PowerKW = car.powerKW * powerFactor;
  goal.Redline = car.redline;
  goal.Forward = car.forward;
  const simulation::DesignResult designed =
      TRY(simulation::DesignCARP(ctx, blank, vehicle::Document(), goal, simulation::Conditions{}));
  const simulation::DesignResult ai = TRY(simulation::DesignAI(ctx, designed.CARP, vehicle::Document(), 1, 1, {},
                                                               simulation::Strategy{}, simulation::Conditions{}));
  TRY_WRAP(ai.CARP.Validate(), "designed car");
  vehicle::ValidatedDocument twin = vehicle::ToExtendedGears(ai.CARP, 0, 0);
  if (!twin.status) return fail(twin.status.error().wrap("ZRK twin"));
  std::string txt = TRY(ai.CARP.Bytes());
  std::string zrk = TRY(twin.document.Bytes());
  return std::pair{std::move(txt), std::move(zrk)};
}

Result<std::vector<SampleFile>> carFiles(const Context& ctx, const SampleCar& car) {
  // Level 0 and the upgrades, TXT before ZRK, as the game's archives list them.
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<double> levels = {1};
  levels.insert(levels.end(), car.upgrades.begin(), car.upgrades.end());
  for (std::size_t level = 0; level < levels.size(); ++level) {
    auto [txt, zrk] = TRY(designLevel(ctx, car, levels[level]));
    entries.emplace_back(library::Name(static_cast<int>(level), vehicle::Kind::TXT), std::move(txt));
    entries.emplace_back(library::Name(static_cast<int>(level), vehicle::Kind::ZRK), std::move(zrk));
  }
  entries.emplace_back("fedata.eng", Fedata(car.name, car.classByte, car.serial));

  std::vector<SampleFile> files;
  if (car.loose) {
    for (auto& [name, bytes] : entries) files.push_back({"DATA/EXCARS/" + car.folder + "/" + name, std::move(bytes)});
    return files;
  }
  const std::string model = FceBox(car.half, hsvOf(car.rgb));
  entries.emplace_back("car.fce", model);
  for (std::size_t level = 1; level < levels.size(); ++level) entries.emplace_back(fmt::format("car{}.fce", level), model);
  entries.emplace_back("car00.tga", PlainTga(64, 64, car.rgb));

  std::vector<viv::NewEntry> archive;
  for (const auto& [name, bytes] : entries) archive.push_back({name, bytesOf(bytes)});
  std::string out;
  TRY(viv::Create(
      [&](std::span<const std::uint8_t> chunk) -> Status {
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return {};
      },
      archive));
  files.push_back({"DATA/CARS/" + car.folder + "/CAR.VIV", std::move(out)});
  return files;
}

}  // namespace

const std::vector<SampleCar>& SampleCars() {
  // The cars, lightest first. The drag calibration speed is where each car's
  // top speed is meant to lie: drag balances the engine there in top gear.
  // An upgrade level multiplies the power and moves that speed (and the
  // cap) by the cube root of the power factor, as drag would.
  static const std::vector<SampleCar> cars = {
      {"hatch", false, "Sample Hatch 90", 3, 9101, 1100, 90, 6500, {5, 4}, 1, 52, 57, 2.5, {185, 60, 15},
       {185, 60, 15}, {0.86f, 0.72f, 2.0f}, {214, 40, 32}, {1.15}},
      {"sedan", false, "Sample Sedan 150", 2, 9102, 1450, 150, 6800, {6, 5}, 1, 64, 69, 2.75, {225, 50, 17},
       {225, 50, 17}, {0.91f, 0.73f, 2.4f}, {44, 92, 168}, {1.12}},
      {"sport", false, "Sample Sport 300", 1, 9103, 1300, 300, 7800, {6, 6}, 0, 83, 88, 2.45, {245, 40, 18},
       {295, 35, 18}, {0.95f, 0.62f, 2.2f}, {236, 184, 28}, {1.1}},
      {"brute", true, "Sample Brute 400", 0, 9104, 1900, 400, 6200, {6, 4}, 0, 78, 80, 2.85, {245, 45, 19},
       {285, 40, 19}, {0.97f, 0.68f, 2.5f}, {30, 30, 34}, {}},
  };
  return cars;
}

Result<std::vector<SampleFile>> SampleFiles(const Context& ctx) {
  std::vector<SampleFile> files;
  for (const SampleCar& car : SampleCars()) {
    std::vector<SampleFile> some = TRY_WRAP(carFiles(ctx, car), car.name);
    for (SampleFile& f : some) files.push_back(std::move(f));
  }
  return files;
}

Result<std::vector<SampleFile>> WriteSamples(const Context& ctx, const std::string& root) {
  if (root.empty()) return fail("missing sample folder");
  std::vector<SampleFile> files = TRY(SampleFiles(ctx));
  for (const SampleFile& f : files) {
    const std::filesystem::path path = std::filesystem::path(root) / f.path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("mkdir {}: {}", path.parent_path().string(), ec.message());
    TRY(PublishBytes(path.string(), true, f.bytes));
  }
  return files;
}

}  // namespace kelmor::samples
