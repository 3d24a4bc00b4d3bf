// A recorded run built in code, as the History tab and the replay see one.
#pragma once

#include "benchmark/record.h"

#include <algorithm>
#include <string>

namespace kelmor::ui::testing {

// A run of `car` on `test` that covers `meters` in `seconds`, speeding up
// evenly from a standstill, sampled 32 times a second.
inline benchmark::Record lapRun(const std::string& car, double seconds, std::string test = "1/4mile",
                                double meters = 402.336) {
  benchmark::Record r;
  r.Job.Input.Row.ID = "id-" + car;
  r.Job.Input.Row.Car = car;
  r.Job.Input.Row.Source = {"/cars/" + car + "/CAR.VIV", "carp.txt"};
  r.Job.Test.ID = std::move(test);
  r.Job.Test.Meters = meters;
  r.Job.Strategy.Mode = "auto";
  r.Run.Status = "ok";
  r.Run.Unit = "s";
  r.Run.Value = seconds;
  const int n = int(seconds * 32);
  for (int i = 0; i <= n; ++i) {
    simulation::Point p;
    p.Time = std::min(seconds, i / 32.0);
    p.Meters = meters * (p.Time / seconds) * (p.Time / seconds);
    p.KMH = 2 * meters / seconds * (p.Time / seconds) * 3.6;
    p.RPM = 2000 + 10 * i;
    p.Gear = 1 + int(p.Time / 4);
    r.Run.Series.push_back(p);
  }
  return r;
}

}  // namespace kelmor::ui::testing
