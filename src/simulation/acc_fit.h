// The fit of a CARP car's computer-driver acceleration table (records 67 to
// 74, 112 bins of 1 m/s) to the way a reference car accelerates under the
// player model.
//
// The reference runs each test once with optimised manual shifts; its
// acceleration gives a first table, and a bounded search of complete
// computer-driver runs (34 tables at most, 57 with smoothing) moves the
// table from there. Only bins the reference actually drove through are
// ever changed. The target document given by the caller is never changed:
// the fitted table lands in a clone, returned in the result.
//
// Index:
//   ACCBins, ACCTable, ACCCounts, ACCFitModel     vocabulary
//   ACCFitSpec                                    what to fit against
//   ACCStats, ACCError, ACCFitTest, ACCFitResult  the report of a fit
//   FitACC                                        the fit
//   clampACC, accErrors, accLoss, smoothACC,
//   maxACCStep                                    its measures (package use)
#pragma once

#include "base/context.h"
#include "base/error.h"
#include "base/json_writer.h"
#include "formats/carp/document.h"
#include "simulation/conditions.h"
#include "simulation/run.h"
#include "simulation/scenario.h"
#include "simulation/strategy.h"
#include "vehicle/document.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmor::simulation {

inline constexpr int ACCBins = 112;                // bins of the table, one per 1 m/s from 0 m/s
inline constexpr double ACCMaxValue = 30;          // m/s²; every computed table value is kept within 0 to this
using ACCTable = std::array<double, ACCBins>;      // an acceleration table, m/s² per bin
using ACCCounts = std::array<int, ACCBins>;        // per bin, the tests that observed it
// The model identifier of every fit result.
inline constexpr std::string_view ACCFitModel = "straight-stand/32 (optimized ZRK manual AI shifts)";

// What a fit measures against (no JSON form).
struct ACCFitSpec {
  std::vector<Scenario> Tests;  // the tests, each ID at most once; their order is the result's
  Conditions Reference;         // conditions of the reference car's player runs
  Conditions Target;            // conditions of the target car's computer-driver runs
  Strategy Driver;              // the computer driver: only Difficulty, AIProfile and AISeed count
  bool Smooth = false;          // finish with the smoothing phase
};

// Statistics of a difference, computer driver minus player; all 0 when
// nothing was compared.
struct ACCStats {
  double Bias = 0;    // "bias": mean difference
  double MAE = 0;     // "mae": mean absolute difference
  double RMSE = 0;    // "rmse": root of the mean square
  double MaxAbs = 0;  // "max_absolute_error": largest absolute difference

  friend bool operator==(const ACCStats&, const ACCStats&) = default;
};

// How far a computer-driver run is from the player run of the same test.
struct ACCError {
  std::optional<double> ResultDelta;    // "result_delta": result minus the player's, when both have one
  std::optional<double> ResultPercent;  // "result_delta_percent": the same in percent of a non-zero player result
  double PeakDeltaKMH = 0;              // "peak_delta_kmh": peak speed minus the player's
  double SharedSeconds = 0;             // "common_trace_seconds": the time both series cover
  ACCStats Speed;                       // "speed_error_kmh": speed difference, km/h
  ACCStats Acceleration;                // "acceleration_error_mps2": acceleration difference, m/s²

  friend bool operator==(const ACCError&, const ACCError&) = default;
};

// One test of a fit with its runs.
struct ACCFitTest {
  simulation::Scenario Scenario;  // "scenario": the test
  Conditions ReferenceSetup;    // "reference_conditions": resolved conditions of the player run
  Conditions TargetSetup;       // "target_conditions": resolved conditions of the computer-driver runs
  Run Reference;                // "player": the reference car's player run
  Run Before;                   // "ai_before": the computer driver with the table before the fit
  Run After;                    // "ai_after": the computer driver with the fitted table
  ACCError BeforeError;         // "before_error": Before against the player run
  ACCError AfterError;          // "after_error": After against the player run
};

// The outcome of a fit.
struct ACCFitResult {
  vehicle::Document CARP;                // the target with the fitted table (no JSON form)
  std::string Model;                     // "model": ACCFitModel
  Strategy Driver;                       // "ai_driver": mode "ai" with the ACCFitSpec driver's difficulty, profile and seed
  Strategy Player;                       // "player_strategy": mode "manual-optimized"
  double SpeedCapKMH = 0;                // "target_ai_cap_kmh": 3.6 × the target's record 14
  ACCTable Before{};                     // "acc_before_mps2": the table before the fit
  ACCTable After{};                      // "acc_after_mps2": the fitted table
  ACCCounts Observations{};              // "reference_tests_per_bin": tests with a usable sample per bin
  double LossBefore = 0;                 // "loss_before": mean loss of Before over the tests
  double LossAfter = 0;                  // "loss_after": mean loss of After
  int Trials = 0;                        // "trials": tables evaluated, Before included
  bool Smooth = false;                   // "smoothed": ACCFitSpec::Smooth
  double StepBefore = 0;                 // "max_observed_step_before_mps2": largest step between observed neighbours
  double StepAfter = 0;                  // "max_observed_step_after_mps2": the same for After
  std::optional<double> StepRaw;         // "max_observed_step_unsmoothed_mps2": the best table before smoothing, only when smoothed
  std::optional<double> LossRaw;         // "loss_unsmoothed": its loss, only when smoothed
  std::vector<ACCFitTest> Tests;         // "tests": in the order of ACCFitSpec::Tests
};

// Fits the acceleration table of `target` (a TXT configuration) to
// `reference` (TXT, or ZRK with `referenceChassis`, its CARP document).
// The context is checked at every evaluation and every tick of every run.
// On error the result is not to be used; the target is never changed.
Result<ACCFitResult> FitACC(const Context& ctx, const vehicle::Document& target, const vehicle::Document& reference,
                            const carp::Document* referenceChassis, const ACCFitSpec& request);

// Package use: the measures of the fit.

// v held within 0 to ACCMaxValue; NaN becomes 0.
double clampACC(double v);

// The error of computer-driver run r against player run p, sampled at
// `rate` points per second of their shared time (128 points when rate ≤ 0).
ACCError accErrors(const Run& p, const Run& r, double rate);
// The loss of computer-driver run r on a test whose player run is p: the
// speed error and the result error, both relative to the speed range.
double accLoss(const Scenario& test, const Run& p, const Run& r);
// `passes` smoothing passes (1-2-1 over observed neighbours) over the
// observed bins; unobserved bins are left as they are.
ACCTable smoothACC(int passes, const ACCTable& table, const ACCCounts& observed);
// The largest step between neighbouring bins that are both observed; 0
// when there are none.
double maxACCStep(const ACCTable& table, const ACCCounts& observed);

void writeJson(JsonWriter& w, const ACCStats& s);      // every key
void writeJson(JsonWriter& w, const ACCError& e);      // the result deltas left out when absent
void writeJson(JsonWriter& w, const ACCFitTest& t);    // every key
void writeJson(JsonWriter& w, const ACCFitResult& r);  // the unsmoothed figures left out when absent; no document

}  // namespace kelmor::simulation
