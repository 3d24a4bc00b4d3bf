// Measured figures of real cars, and their comparison with benchmark
// records: a figure either belongs to a test run under stated conditions
// (an acceleration time, a top speed) or is a static figure of the car (mass,
// power, torque, redline).
//
// Profiles are settings files: read strictly (unknown keys refused) and
// written indented by two spaces, through the JSON forms below.
#pragma once

#include "base/error.h"
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "benchmark/record.h"
#include "simulation/scenario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmor::reference {

struct Match;

// One figure of a real car.
struct Metric {
  std::string Name;                          // "name": "mass", "power", "torque", "redline" for static figures; free text for test figures
  double Value = 0;                          // "value": the reference value
  std::string Unit;                          // "unit": unit of Value, compared as exact text
  double Tolerance = 0;                      // "tolerance": allowed absolute difference, in Unit
  std::string Source;                        // "source": where the figure comes from
  std::string Notes;                         // "notes": left out when empty
  std::optional<simulation::Scenario> Test;  // "test": the test of the figure; absent for a static figure
  std::optional<double> GradePercent;        // "grade_percent": road grade of the measurement
  std::optional<std::uint8_t> Material;      // "material": road material of the measurement
  std::optional<std::uint8_t> Weather;       // "weather": weather of the measurement
  int LaunchRPM = 0;                         // "player_launch_rpm": launch RPM of the measurement; left out when 0

  // True when the record ran this figure's test (IDs aside) under its
  // grade, material, weather and launch RPM.
  bool MatchesTest(const benchmark::Record& record) const;
  // The record's value (a test figure) or its row's specs (a static
  // figure) in this figure's unit, set against Value.
  Result<Match> Compare(const benchmark::Record& record) const;

  friend bool operator==(const Metric&, const Metric&) = default;
};

// A figure compared with a result.
struct Match {
  reference::Metric Metric;               // "metric": the figure
  double Simulation = 0;                  // "simulation": the simulated value in the figure's unit
  double Difference = 0;                  // "difference": Simulation − Value
  std::optional<double> Percent;          // "difference_percent": 100 × Difference ÷ Value; absent when Value is 0
  bool WithinTolerance = false;           // "within_tolerance": Tolerance ≥ |Difference|

  friend bool operator==(const Match&, const Match&) = default;
};

// One point of a real engine's torque curve.
struct CurvePoint {
  double RPM = 0;  // "rpm"
  double Nm = 0;   // "nm"

  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

// The figures of one real car.
struct Profile {
  std::string Make;                     // "make": maker of the real car
  std::string Model;                    // "model": model name
  int Year = 0;                         // "year": model year; left out when 0
  std::string Trim;                     // "trim": left out when empty
  std::vector<double> Ratios;           // "gear_ratios": the real gearbox; left out when empty
  std::vector<Metric> Metrics;          // "metrics": the figures
  std::vector<CurvePoint> TorqueCurve;  // "torque_curve": the real engine's torque; left out when empty

  friend bool operator==(const Profile&, const Profile&) = default;
};

void writeJson(JsonWriter& w, const Metric& m);
Status readJsonRecord(const JsonIn& in, Metric& m);
void writeJson(JsonWriter& w, const Match& m);
Status readJsonRecord(const JsonIn& in, Match& m);
void writeJson(JsonWriter& w, const CurvePoint& p);
Status readJsonRecord(const JsonIn& in, CurvePoint& p);
void writeJson(JsonWriter& w, const Profile& p);
Status readJsonRecord(const JsonIn& in, Profile& p);

}  // namespace kelmor::reference
