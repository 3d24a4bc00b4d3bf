#include "vehicle/engine.h"

#include "sim/parameter_layout.h"
#include "vehicle/legacy_image.h"

#include <utility>

namespace kelmor::vehicle {
namespace {

namespace param = sim::param;

// One gearbox of the parameter image: a row per slot below its slot count,
// the blips shared by both gearboxes, and the mechanical ratios beside.
template <class Array>
void readGearbox(const sim::PhysicsParameters& image, int slots, Array rpmPerMPS, Array ratios, Array efficiency,
                 std::vector<zrk::Gear>& rows, std::vector<double>& legacyRatios) {
  rows.reserve(static_cast<std::size_t>(slots));
  legacyRatios.reserve(static_cast<std::size_t>(slots));
  for (int k = 0; k < slots; ++k) {
    rows.push_back({static_cast<float>(image.Float(rpmPerMPS[k])), static_cast<float>(image.Float(efficiency[k])),
                    image.Int(param::ShiftRPMBlip[k]), image.Int(param::BrakeRPMBlip[k])});
    legacyRatios.push_back(image.Float(ratios[k]));
  }
}

}  // namespace

Engine::Engine(zrk::Profile profile, double massKg) : zrk::Profile(std::move(profile)), MassKg(massKg) {}

// The view of a TXT document from the parameter image that Physics builds
// of it; the image has passed the legacy engine check.
Engine legacyEngine(const carp::Document& txt, const sim::PhysicsParameters& image) {
  Engine e;
  e.Idle = image.Int(param::IdleRPM);
  e.Redline = image.Int(param::RedlineRPM);
  e.Calibration = static_cast<float>(image.Float(param::DragCalibrationSpeed));
  e.SpeedCap = static_cast<float>(image.Float(param::TopSpeed));
  e.Step = 500;  // the game's torque table: one sample every 500 RPM
  e.DriveCap = 0;
  e.MassKg = image.Float(param::Mass);
  e.FinalDrive = image.Float(param::ManualFinalDrive);
  e.AutomaticFinalDrive = image.Float(param::AutomaticFinalDrive);

  // Every sample the file holds, which may be more than the game reads;
  // the conversions keep them all.
  for (const carp::Field& f : txt.Fields()) {
    if (f.ID != 10) continue;
    e.Torque.reserve(f.Values.size());
    for (double v : f.Values) e.Torque.push_back(static_cast<float>(v));
    break;
  }
  e.stockTorque_.reserve(param::EngineTorque.count);
  for (int k = 0; k < param::EngineTorque.count; ++k)
    e.stockTorque_.push_back(static_cast<float>(image.Float(param::EngineTorque[k])));

  // The engine check has held both slot counts to 3..8.
  readGearbox(image, image.Int(param::ManualGearCount), param::ManualRPMPerMPS, param::ManualGearRatios,
              param::ManualEfficiency, e.Manual, e.LegacyRatios);
  readGearbox(image, image.Int(param::AutomaticGearCount), param::AutomaticRPMPerMPS, param::AutomaticGearRatios,
              param::AutomaticEfficiency, e.Automatic, e.AutomaticLegacyRatios);

  e.legacy_ = std::make_shared<const sim::PhysicsParameters>(image);
  return e;
}

Result<Engine> EngineOf(const Document& doc) {
  if (const zrk::Profile* profile = doc.ZRK()) {
    const std::vector<double> mass = MassValues(doc);
    return Engine(*profile, mass.size() == 1 ? mass.front() : 0);
  }
  const carp::Document* txt = doc.TXT();
  sim::PhysicsParameters image = TRY(legacyImage(txt));
  TRY(legacyEngineCheck(image));
  return legacyEngine(*txt, image);
}

Result<CarImage> PhysicsAndEngine(const Document& doc, const carp::Document* chassis) {
  Result<CarImage> car{tl::in_place};
  car->Parameters = TRY(doc.Physics(chassis));
  // Physics of a TXT document is exactly the image EngineOf would build
  // and check again.
  if (const carp::Document* txt = doc.TXT()) {
    car->Engine = legacyEngine(*txt, car->Parameters);
  } else {
    car->Engine = TRY(EngineOf(doc));
  }
  return car;
}

double Engine::TorqueAt(double rpm) const {
  const std::vector<float>& s = samples();
  if (s.empty() || Step == 0) return 0;
  const double x = rpm / Step;
  const double last = static_cast<double>(s.size() - 1);
  if (!(x > 0)) return s.front();  // NaN reads as the first sample too
  if (x >= last) return s.back();
  const auto i = static_cast<std::size_t>(x);
  const double lo = s[i];
  const double hi = s[i + 1];
  return lo + (x - static_cast<double>(i)) * (hi - lo);
}

}  // namespace kelmor::vehicle
