#include "test_cars.h"

#include "sim/state_layout.h"

#include <gtest/gtest.h>

namespace kelmor::sim::testcars {

PhysicsParameters carpCar() {
  PhysicsParameters p;
  ImageWriter w{p.Native.data()};
  w.putFloat(8, 1500);   // 2 mass
  w.putInt(12, 8);       // 3 manual gear count
  w.putInt(16, 8);       // 75 automatic gear count
  w.putInt(20, 6);       // 4 gear change delay
  w.putInts(24, {300, 0, 275, 250, 200, 175, 150, 0});  // 5 shift RPM blip
  w.putInts(56, {400, 0, 375, 350, 300, 275, 250, 0});  // 6 brake RPM blip
  w.putFloats(88, {-3, 0, 3.5f, 2.4f, 1.7f, 1.3f, 1.05f, 0.85f});  // 8 manual ratios
  w.putFloats(120, {-3, 0, 3.2f, 2.1f, 1.5f, 1.1f, 0.9f, 0.8f});   // 77 automatic ratios
  w.putFloats(152, {-300, 0, 350, 240, 170, 130, 105, 85});        // 7 manual RPM per m/s
  w.putFloats(184, {-320, 0, 330, 220, 160, 120, 98, 80});         // 76 automatic RPM per m/s
  w.putFloats(216, {1, 0, 1, 1, 1, 1, 1, 0.98f});                  // 9 manual efficiency
  w.putFloats(248, {1, 0, 0.95f, 0.95f, 0.95f, 0.95f, 0.95f, 0.9f});  // 78 automatic efficiency
  w.putFloats(280, {150, 170, 190, 210, 230, 250, 270, 290, 310, 330, 350, 350, 345, 340, 335, 330, 320, 300,
                    280, 260, 240});  // 10 torque every 500 RPM
  w.putFloat(364, 3.5f);   // 11 manual final drive
  w.putFloat(368, 3.2f);   // 79 automatic final drive
  w.putInt(372, 800);      // 12 idle
  w.putInt(376, 7000);     // 13 redline
  w.putFloat(380, 65);     // 14 drag calibration speed
  w.putFloat(384, 85);     // 15 top speed
  w.putFloat(396, 10);     // 18 max brake deceleration
  w.putFloat(400, 0.55f);  // 19 front brake share
  w.putFloats(420, {64, 32, 16, 8, 4, 2, 1, 1});           // 22 brake rise curve
  w.putFloats(452, {32, 32, 32, 32, 32, 32, 32, 32});      // 23 brake fall curve
  w.putFloat(484, 2.6f);   // 24 wheelbase
  w.putFloat(488, 0.5f);   // 25 front grip share
  w.putFloat(496, 16);     // 27 min steering acceleration
  w.putFloat(500, 16);     // 28 steer in ramp
  w.putFloat(504, 32);     // 29 steer out ramp
  w.putFloat(516, 0.001f);  // 31 understeer gradient
  w.putFloat(520, 0.45f);  // 32 downforce scale
  w.putFloat(524, 0.45f);  // 33 lift-off factor
  w.putFloat(528, 6);      // 34 turning circle radius
  w.putFloat(588, 0.92f);  // 45 pitch roll scale
  return p;
}

EngineProfile smallProfile() {
  EngineProfile p;
  p.RedlineRPM = 5000;
  p.IdleRPM = 100;
  p.CutoffRPM = 0;
  p.DragCalibrationMPS = 50;
  p.SpeedCapMPS = 60;
  p.DriveCapMPS2 = 9;
  p.TorqueStepRPM = 5000;
  p.Manual = {{-300, 1, 0, 0}, {0, 0, 0, 0}, {100, 1, 200, 300}};
  p.Automatic = p.Manual;
  p.TorqueNM = {100, 200};
  return p;
}

EngineProfile profileWithRows(int manual, int automatic) {
  EngineProfile p;
  p.RedlineRPM = 7000;
  p.IdleRPM = 800;
  p.CutoffRPM = 0;
  p.DragCalibrationMPS = 30;
  p.SpeedCapMPS = 80;
  p.DriveCapMPS2 = 0;
  p.TorqueStepRPM = 250;
  auto rows = [](int n, float efficiency) {
    std::vector<EngineGear> r = {{-300, efficiency, 150, 250}, {0, 0, 0, 0}};
    for (int k = 2; k < n; ++k) r.push_back({190.0f / static_cast<float>(k - 1), efficiency, 100 + k, 200 + k});
    return r;
  };
  p.Manual = rows(manual, 1);
  p.Automatic = rows(automatic, 0.9f);
  for (int k = 0; k < 29; ++k) p.TorqueNM.push_back(200.0f + 5.0f * static_cast<float>(k));
  return p;
}

Runtime newCar(const PhysicsParameters& p, const DriverConfig& driver) {
  Result<Runtime> rt = NewRuntime(RuntimeSetup{p, Vector{1, 0.7f, 2.3f}, driver});
  EXPECT_TRUE(rt) << rt.error().message();
  return rt ? std::move(*rt) : Runtime{};
}

int ExpectPerSurfaceAndWeather(Runtime& rt, std::span<const SurfaceRun> runs,
                               const std::function<Result<double>(const Runtime&)>& value) {
  int checked = 0;
  for (const SurfaceRun& run : runs) {
    for (std::int32_t material = run.first; material <= run.last; ++material) {
      const float want[3] = {run.dry, run.damp, run.wet};
      for (std::int32_t weather = 0; weather < 3; ++weather) {
        rt.si(state::SurfaceIndex, material);
        rt.si(state::Weather, weather);
        EXPECT_EQ(*value(rt), want[weather]) << material << "/" << weather;
        ++checked;
      }
    }
  }
  return checked;
}

}  // namespace kelmor::sim::testcars
