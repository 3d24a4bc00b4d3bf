/*
 * Compares a reference figure with one benchmark record. A figure with a test takes the record's
 * run value, while a static figure takes the row's specs. Each is converted into the figure's unit
 * before Compare sets the difference, the percentage and the tolerance verdict.
 */
#include "reference/profile.h"

#include "base/quote.h"
#include "simulation/conditions.h"

#include <cmath>

namespace kelmor::reference {

namespace {

// Unit factors: a value in the first unit divided by these gives the second.
constexpr double kKMHPerMPH = 1.609344;
constexpr double kKWPerPS = 0.73549875;
constexpr double kKWPerHP = 0.745699872;
constexpr double kNmPerLbFt = 1.3558179483;

// The same test whatever it is called.
bool sameScenario(simulation::Scenario a, simulation::Scenario b) {
  // a and b are copies, so clearing their IDs leaves the caller's scenarios untouched.
  a.ID.clear();
  b.ID.clear();
  return a == b;
}

Result<double> testValue(const Metric& m, const benchmark::Record& record) {
  if (!m.GradePercent || !m.Material || !m.Weather)
    return fail("reference test needs grade, material and weather metadata");
  const simulation::Run& run = record.Run;
  if (!m.MatchesTest(record) || run.Status != simulation::StatusOK || !run.Value)
    return fail("reference conditions or test do not match");
  // Units match as exact text; the only conversion is a km/h run against an mph figure, so 100
  // km/h gives about 62.137 mph.
  if (run.Unit == m.Unit) return *run.Value;
  if (run.Unit == simulation::UnitKMH && m.Unit == "mph") return *run.Value / kKMHPerMPH;
  return fail("incompatible units {} and {}", quote(run.Unit), quote(m.Unit));
}

Result<double> staticValue(const Metric& m, const benchmark::Record& record) {
  const std::optional<vehicle::Specs>& specs = record.Job.Input.Row.Specs;
  if (!specs) return fail("specification unavailable");
  if (m.Name == "mass") {
    // Writing the test as !(MassKg > 0) also refuses zero and NaN.
    if (m.Unit != "kg" || !(specs->MassKg > 0)) return fail("mass unavailable in kg");
    return specs->MassKg;
  }
  if (m.Name == "power") {
    if (m.Unit == "kW") return specs->PeakKW;
    // 100 kW gives 100 / 0.73549875, about 135.96 PS.
    if (m.Unit == "PS") return specs->PeakKW / kKWPerPS;
    if (m.Unit == "hp") return specs->PeakKW / kKWPerHP;
    return fail("incompatible power unit");
  }
  if (m.Name == "torque") {
    if (m.Unit == "N.m") return specs->PeakNm;
    if (m.Unit == "lb-ft") return specs->PeakNm / kNmPerLbFt;
    return fail("incompatible torque unit");
  }
  if (m.Name == "redline") {
    if (m.Unit != "rpm") return fail("incompatible RPM unit");
    return double(specs->Redline);
  }
  return fail("unknown static reference metric {}", quote(m.Name));
}

}  // namespace

bool Metric::MatchesTest(const benchmark::Record& record) const {
  const benchmark::Job& job = record.Job;
  const simulation::Conditions& c = job.Input.Conditions;
  // A metadata field missing from the figure never matches, whatever the record's conditions.
  if (!Test || !sameScenario(*Test, job.Test)) return false;
  if (!GradePercent || *GradePercent != c.GradePercent) return false;
  if (!Material || *Material != c.Material) return false;
  if (!Weather || *Weather != c.Weather) return false;
  // LaunchRPM is compared exactly with the launch RPM the simulation derives for the record's
  // test, conditions and strategy.
  return simulation::PlayerLaunchRPM(job.Test, c, job.Strategy) == LaunchRPM;
}

Result<Match> Metric::Compare(const benchmark::Record& record) const {
  // NaN tolerances are refused with the negative ones: no difference could
  // ever be within them.
  if (!(Tolerance >= 0) || !std::isfinite(Value)) return fail("invalid reference value");
  const double simulated = Test ? TRY(testValue(*this, record)) : TRY(staticValue(*this, record));
  Match m;
  m.Metric = *this;
  m.Simulation = simulated;
  m.Difference = simulated - Value;
  if (Value != 0) m.Percent = 100 * m.Difference / Value;
  // Value 10, simulated 10.5 and Tolerance 0.5 give Difference 0.5, Percent 5 and within
  // tolerance, since the bound is inclusive.
  m.WithinTolerance = Tolerance >= std::abs(m.Difference);
  return m;
}

}  // namespace kelmor::reference
