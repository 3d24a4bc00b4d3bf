// The engine analysis: a configuration seen as an engine and two gearboxes,
// and what the program shows and compares about a car without simulating
// it: torque at any RPM, the dyno curve, the headline figures, the per-gear
// shift points and the road load.
//
// A TXT configuration is read through its parameter image, so the view
// holds the 21 torque samples the game itself uses beside every sample of
// the file's record 10, and the mechanical gear ratios and final drives the
// ZRK format does not have. A ZRK configuration is its profile as it is.
//
// Index:
//   DynoPoint, Specs, GearAnalysis, RoadPoint   result records (JSON keys are the field names)
//   Engine                                       the view and its analyses
//   EngineOf                                     the view of a document
//   CarImage, PhysicsAndEngine                   the parameter image and the view, built together
#pragma once

#include "base/error.h"
#include "formats/carp/document.h"
#include "formats/zrk/profile.h"
#include "vehicle/document.h"

#include <memory>
#include <vector>

namespace kelmor {
class JsonWriter;
class JsonIn;
}  // namespace kelmor

namespace kelmor::vehicle {

// One point of a dyno curve.
struct DynoPoint {
  double RPM = 0;       // engine speed
  double TorqueNm = 0;  // torque at that speed, N·m
  double PowerKW = 0;   // power at that speed, kW

  friend bool operator==(const DynoPoint&, const DynoPoint&) = default;
};

// The headline figures of a configuration.
struct Specs {
  double MassKg = 0;         // car mass; 0 when unknown
  double PeakKW = 0;         // peak power
  double PeakNm = 0;         // peak torque
  double KWPerTonne = 0;     // power per tonne; 0 without a mass
  double PeakPowerRPM = 0;   // where the peak power lies
  double PeakTorqueRPM = 0;  // where the peak torque lies
  double BandStartRPM = 0;   // first RPM from idle up giving 90 % of peak power or more; 0 without a band
  double BandEndRPM = 0;     // last such RPM; 0 without a band
  int Forward = 0;           // forward gears of the manual gearbox
  int AutoForward = 0;       // forward gears of the automatic gearbox
  int Redline = 0;           // redline RPM

  friend bool operator==(const Specs&, const Specs&) = default;
};

// One forward gear with its suggested upshift.
struct GearAnalysis {
  int Gear = 0;              // 1 for the first forward gear
  double RPMPerMPS = 0;      // engine RPM per m/s of road speed
  double Ratio = 0;          // mechanical gear ratio (TXT only, else 0)
  double Efficiency = 0;     // drive efficiency
  double RedlineKMH = 0;     // road speed at the redline
  double ShiftRPM = 0;       // upshift RPM: where the next gear pulls at least as hard, or the redline
  double NextRPM = 0;        // engine speed in the next gear after that shift; 0 for the top gear
  double TractiveN = 0;      // drive force at the shift RPM
  double WheelTorqueNm = 0;  // wheel torque at the shift RPM (TXT only, else 0)

  friend bool operator==(const GearAnalysis&, const GearAnalysis&) = default;
};

// One point of a road-load curve.
struct RoadPoint {
  double KMH = 0;                // road speed
  double DriveN = 0;             // best drive force over the forward gears
  double DragN = 0;              // drag force
  double TractionEstimateN = 0;  // what the driven wheels can put down

  friend bool operator==(const RoadPoint&, const RoadPoint&) = default;
};

void writeJson(JsonWriter& w, const DynoPoint& p);     // every field, under its name
Status readJsonRecord(const JsonIn& in, DynoPoint& p);
void writeJson(JsonWriter& w, const Specs& s);         // every field, under its name
Status readJsonRecord(const JsonIn& in, Specs& s);
void writeJson(JsonWriter& w, const GearAnalysis& g);  // every field, under its name
Status readJsonRecord(const JsonIn& in, GearAnalysis& g);
void writeJson(JsonWriter& w, const RoadPoint& p);     // every field, under its name
Status readJsonRecord(const JsonIn& in, RoadPoint& p);

// The engine-and-gearbox view of a configuration. The profile part holds
// the engine, the limits, both gearboxes (reverse, neutral, forward gears)
// and the torque samples; for a TXT configuration its fields come from the
// parameter image and it has no overrides. The analyses only read the view.
struct Engine : zrk::Profile {
  double MassKg = 0;                          // car mass; 0 when unknown
  double FinalDrive = 0;                      // manual final-drive ratio (TXT only, else 0)
  double AutomaticFinalDrive = 0;             // automatic final-drive ratio (TXT only, else 0)
  std::vector<double> LegacyRatios;           // manual mechanical gear ratio per slot (TXT only)
  std::vector<double> AutomaticLegacyRatios;  // automatic mechanical gear ratio per slot (TXT only)

  Engine() = default;
  explicit Engine(zrk::Profile profile, double massKg = 0);  // a view of a profile alone (no legacy data)

  // Torque at an RPM: linear between the samples, held flat beyond both
  // ends, never extrapolated. A TXT view reads the 21 samples the physics
  // uses. 0 without samples or without a step.
  double TorqueAt(double rpm) const;
  // `points` points from 0 RPM to the redline; none below 2 points or
  // without a redline.
  std::vector<DynoPoint> Dyno(int points) const;
  // The headline figures.
  vehicle::Specs Specs() const;
  // One analysis per forward gear of the chosen gearbox; none with fewer
  // than three rows.
  std::vector<GearAnalysis> Gears(bool automatic) const;
  // 201 points from standstill to the sweep top, given the front shares of
  // drive and grip (CARP records 16 and 25); none without a usable drag
  // calibration speed or top gear, or when the game's drag lookup fails.
  std::vector<RoadPoint> RoadLoad(bool automatic, double frontDriveShare, double frontGripShare) const;

  bool IsLegacy() const { return legacy_ != nullptr; }                      // the view comes from a TXT document
  const sim::PhysicsParameters* LegacyParameters() const { return legacy_.get(); }  // its parameter image, or null
  const std::vector<float>& StockTorque() const { return stockTorque_; }  // the 21 samples of the image (TXT only)

 private:
  friend Result<Engine> EngineOf(const Document& doc);
  friend Engine legacyEngine(const carp::Document& txt, const sim::PhysicsParameters& image);

  const std::vector<float>& samples() const { return legacy_ ? stockTorque_ : Torque; }  // what TorqueAt reads

  // The parameter image of the TXT document the view came from; never
  // changed. The image alone, not the document: a view is made for every
  // run, and the image is one block where the document is one per record.
  std::shared_ptr<const sim::PhysicsParameters> legacy_;
  std::vector<float> stockTorque_;                // record 10 as the parameter image holds it
};

// The engine view of a document. A ZRK document never fails (its mass is a
// single-valued override of record 2, else 0); a TXT document fails with
// the errors of its parameter image and of the legacy engine check, as they
// are. The empty document is read as a TXT document without text.
Result<Engine> EngineOf(const Document& doc);

// A configuration as a run reads it: the physics' parameter image and the
// engine view beside it.
struct CarImage {
  sim::PhysicsParameters Parameters;  // what Physics gives
  vehicle::Engine Engine;             // what EngineOf gives
};

// Physics(chassis) and EngineOf of one document together, failing with the
// first error of the two in that order. A TXT document's parameter image is
// built and checked once and serves both, where the two calls would build
// it twice.
Result<CarImage> PhysicsAndEngine(const Document& doc, const carp::Document* chassis);

}  // namespace kelmor::vehicle
