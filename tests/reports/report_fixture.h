// Synthetic benchmark records for the report tests: no physics, just the
// fields the report reads.
#pragma once

#include "benchmark/record.h"
#include "simulation/run.h"

#include <string>
#include <vector>

namespace kelmor::reports::testing {

inline simulation::Point sample(double t, double kmh, int rpm = 3000, int gear = 1) {
  simulation::Point p;
  p.Time = t;
  // Distance assumes steady acceleration from rest, half the final speed in m/s times t: 100 km/h
  // at 10 s gives 1000 / 7.2 ≈ 138.9 m.
  p.Meters = kmh * t / 7.2;
  p.KMH = kmh;
  p.Acceleration = 3;
  p.RPM = rpm;
  p.Gear = gear;
  return p;
}

// A straight run at 10 km/h per second, `n` samples at 32 Hz.
inline std::vector<simulation::Point> ramp(int n) {
  std::vector<simulation::Point> out;
  // Sample i lies at i/32 s with i·10/32 km/h and 1000 + i rpm, so the default 200 samples end
  // near 62.2 km/h, short of ToKMH 100.
  for (int i = 0; i < n; ++i) out.push_back(sample(i / 32.0, i * 10 / 32.0, 1000 + i));
  return out;
}

inline library::Row row(std::string id, std::string hash, std::string car = "Car", std::string entry = "carp.txt") {
  library::Row r;
  // The source path is built from the ID, so tests can predict it.
  r.Source.Path = "/game/cars/" + id + "/CAR.VIV";
  r.Source.Entry = std::move(entry);
  r.ID = std::move(id);
  r.Car = std::move(car);
  r.Kind = vehicle::Kind::TXT;
  r.Hash = std::move(hash);
  return r;
}

// Defaults: status ok, value 9.87654 in s, and Conditions.Seconds of 60.
inline benchmark::Record record(library::Row row, std::string test = "0-100", std::string mode = "auto",
                                std::vector<simulation::Point> series = ramp(200)) {
  benchmark::Record r;
  r.Job.Input.Row = std::move(row);
  r.Job.Test.ID = std::move(test);
  r.Job.Test.ToKMH = 100;
  r.Job.Strategy.Mode = std::move(mode);
  r.Job.Input.Conditions.Seconds = 60;
  r.Run.Status = "ok";
  r.Run.Value = 9.87654;
  r.Run.Unit = "s";
  r.Run.Series = std::move(series);
  return r;
}

}  // namespace kelmor::reports::testing
