// A new engine and gearbox made from an existing engine view: a new
// redline, a torque curve shaped like the old one (or a standard bell when
// the old one gives no power) scaled to a requested peak power, and
// gearboxes with a chosen number of forward gears whose spacing can be
// stretched. The car designer builds one per candidate.
#pragma once

#include "vehicle/document.h"
#include "vehicle/engine.h"

#include <vector>

namespace kelmor::vehicle {

// How a gearbox's forward gears are spread: gear j gets
// (v_j / v_first)^Exponent × v_first × Scale, at the new redline's scale.
// Scale 1 and exponent 1 keep the spacing; exponent 0 makes every gear the
// first one.
struct GearSpread {
  double Scale = 1;     // all gears shorter (above 1) or longer (below 1)
  double Exponent = 1;  // spacing: above 1 wider, below 1 closer
};

// What to build.
struct PowertrainRequest {
  int ManualForward = 0;                 // forward gears of the manual gearbox (1 to 6 for TXT, 1 to 253 for ZRK)
  int AutomaticForward = 0;              // forward gears of the automatic gearbox
  std::vector<double> ManualRPMPerMPS;   // when not empty: RPM per m/s of every manual forward gear, replacing the spread
  std::vector<double> AutomaticRPMPerMPS;  // the same for the automatic gearbox
  GearSpread Manual;                     // spread of the manual gearbox
  GearSpread Automatic;                  // spread of the automatic gearbox
  int Redline = 0;                       // new redline, RPM
  double PeakKW = 0;                     // peak power the curve is scaled to
};

// Builds the powertrain from `base`. When `kind` holds a ZRK profile the
// result is a new ZRK document (its torque grid covering the redline and
// both top gears at the drag calibration speed); otherwise it is a clone of
// `target` (a TXT document) with the engine, gearbox and limit records
// written, 21 torque samples, and the drag calibration speed lowered where
// needed to keep the game's drag lookup on those samples. Returned together
// with its validation.
ValidatedDocument BuildPowertrain(const Engine& base, const PowertrainRequest& request, const Document& kind,
                                  const Document& target);

}  // namespace kelmor::vehicle
