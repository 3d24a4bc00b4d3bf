#include "optimization/fit.h"

#include "simulation/execute.h"
#include "support/carp_car.h"
#include "support/standard_test.h"
#include "vehicle/document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelmor::optimization {
namespace {

using simulation::Conditions;
using simulation::Scenario;
using simulation::Strategy;
using testsupport::CarpCar;

vehicle::Document car(const CarpCar& fields = {}) {
  auto doc = vehicle::Parse(vehicle::Kind::TXT, fields.text());
  EXPECT_TRUE(doc) << doc.error().message();
  return doc ? *doc : vehicle::Document{};
}

using testsupport::testNamed;

Strategy redline(double fraction = 0) {
  Strategy s;
  s.Mode = "redline";
  s.ShiftFraction = fraction;
  return s;
}

std::string bytesOf(const vehicle::Document& doc) {
  auto b = doc.Bytes();
  EXPECT_TRUE(b) << b.error().message();
  return b ? *b : std::string();
}

template <class T>
std::string errorOf(const kelmor::Result<T>& r) {
  return r ? std::string() : r.error().message();
}

double recordValue(const vehicle::Document& doc, int record, std::size_t i = 0) {
  const std::vector<double> v = doc.TXT()->Get(record);
  return v.size() > i ? v[i] : std::numeric_limits<double>::quiet_NaN();
}

// The result value of a plain run of the test car.
std::optional<double> measure(const vehicle::Document& doc, const Scenario& test, const Conditions& c,
                              const Strategy& s = redline()) {
  simulation::RunResult r = simulation::Execute(Context(), doc, nullptr, test, c, s);
  EXPECT_TRUE(r.ok()) << r.status.error().message();
  return r.run.Value;
}

// A variable the player's run never feels: a bin of the computer driver's
// acceleration table (record 67 holds 9, 8.5, ...).
Variable idleVariable(int index = 0) { return {"67", index, 0, 20}; }

// The test car with a first table bin of 1e-30: steps of 0.6^100 of the
// range still move it, where they would vanish beside a value near 1.
CarpCar tinyBinCar() { return CarpCar().set(67, "1e-30,8.5,8,7.5,7,6.5,6,5.5,5,4.5,4,3.5,3,2.5"); }

Options options(std::vector<Goal> goals, std::vector<Variable> variables, int iterations = 1) {
  Options o;
  o.Goals = std::move(goals);
  o.Variables = std::move(variables);
  o.Strategy = redline();
  o.Conditions.Seconds = 20;
  o.Iterations = iterations;
  return o;
}

TEST(Fit, OptionsAreChecked) {
  const vehicle::Document doc = car();
  const Goal goal{testNamed("0-100"), 8, 0};
  const std::string limits = "provide goals, 1..64 variables and 1..100 iterations";
  struct Case {
    Options o;
    std::string error;
  };
  std::vector<Case> cases = {
      {options({}, {idleVariable()}), limits},
      {options({goal}, {}), limits},
      {options({goal}, std::vector<Variable>(65, idleVariable())), limits},
      {options({goal}, {idleVariable()}, 0), limits},
      {options({goal}, {idleVariable()}, 101), limits},
      {options({{testNamed("0-100"), -1, 0}}, {idleVariable()}), "invalid fit goal"},
      {options({{testNamed("0-100"), 1e6, 0}}, {idleVariable()}), "invalid fit goal"},
      {options({{testNamed("0-100"), std::nan(""), 0}}, {idleVariable()}), "invalid fit goal"},
      {options({{testNamed("0-100"), 8, -0.5}}, {idleVariable()}), "invalid fit goal"},
      {options({{testNamed("0-100"), 8, std::numeric_limits<double>::infinity()}}, {idleVariable()}),
       "invalid fit goal"},
      // Variables are read after the first evaluation.
      {options({goal}, {{"999", 0, 0, 1}}), "unknown variable 999[0]"},
      {options({goal}, {{"2", 1, 0, 1}}), "unknown variable 2[1]"},
      {options({goal}, {{"2", -1, 0, 1}}), "unknown variable 2[-1]"},
      {options({goal}, {{"shift_fraction", 1, 0.5, 1}}), "shift_fraction requires manual strategy"},
      {options({goal}, {{"2", 0, 1500, 2000}}), "invalid bounds for 2[0] around 1450"},
      {options({goal}, {{"2", 0, 1000, 1400}}), "invalid bounds for 2[0] around 1450"},
      {options({goal}, {{"2", 0, 1450, 1450}}), "invalid bounds for 2[0] around 1450"},
      {options({goal}, {{"2", 0, 0, 2e9}}), "invalid bounds for 2[0] around 1450"},
      {options({goal}, {{"31", 0, 0.0005, 0.002}, {"2", 0, 0, 1000}}), "invalid bounds for 2[0] around 1450"},
      {options({goal}, {{"31", 0, 0.002, 0.003}}), "invalid bounds for 31[0] around 0.001"},
  };
  Options automatic = options({goal}, {{"shift_fraction", 0, 0.5, 1}});
  automatic.Strategy.Mode = "auto";
  cases.push_back({automatic, "shift_fraction requires manual strategy"});
  for (const Case& c : cases) EXPECT_EQ(errorOf(Fit(Context(), doc, nullptr, c.o)), c.error);
}

TEST(Fit, MovesTheMassTowardAFasterZeroToHundred) {
  // Minimise the 0-100 time with the mass free in [1000, 3000]: the first
  // iteration steps 1,200 kg and lands on the lower bound; the second can
  // only try upwards (downwards clips onto the current value) and rejects
  // it. 1 + 2 + 2 + 1 evaluations.
  const vehicle::Document doc = car();
  const std::string before = bytesOf(doc);
  Options o = options({{testNamed("0-100"), 0, 0}}, {{"2", 0, 1000, 3000}}, 2);
  std::vector<int> calls;
  o.OnEvaluation = [&](int n) { calls.push_back(n); };

  auto r = Fit(Context(), doc, nullptr, o);
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_EQ(bytesOf(doc), before);
  EXPECT_EQ(recordValue(r->Candidate, 2), 1000);
  EXPECT_LT(r->After, r->Before);
  EXPECT_EQ(r->Iterations, 2);
  EXPECT_EQ(r->Evaluations, 6);
  ASSERT_EQ(calls.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(calls[i], i + 1);
  EXPECT_EQ(r->Strategy, o.Strategy);

  // Target 0 on a timed test: the loss is the time itself.
  const std::optional<double> start = measure(doc, testNamed("0-100"), o.Conditions);
  ASSERT_TRUE(start);
  ASSERT_EQ(r->Goals.size(), 1u);
  EXPECT_EQ(r->Goals[0].Unit, "s");
  EXPECT_EQ(r->Goals[0].Before, start);
  EXPECT_EQ(r->Before, *start);
  EXPECT_EQ(r->Goals[0].After, measure(r->Candidate, testNamed("0-100"), o.Conditions));
  EXPECT_EQ(r->After, *r->Goals[0].After);

  ASSERT_EQ(r->Sensitivity.size(), 1u);
  const Sensitivity& s = r->Sensitivity[0];
  EXPECT_EQ(s.Key, "2");
  EXPECT_EQ(s.Initial, 1450);
  EXPECT_EQ(s.Low, 1000);
  EXPECT_EQ(s.High, 3000);
  EXPECT_EQ(s.LowScore, r->After);  // the same configuration as the accepted one
  EXPECT_GT(s.HighScore, r->Before);
}

TEST(Fit, OneIterationMovesAtMostSixTenthsOfTheRange) {
  // A 0-100 target between the times at 1,450 kg and at the bounds: the
  // first iteration may step 0.6 × 1,000 kg, no further.
  const vehicle::Document doc = car();
  Options o = options({{testNamed("0-100"), 0, 0}}, {{"2", 0, 1000, 2000}}, 1);
  const std::optional<double> t = measure(doc, testNamed("0-100"), o.Conditions);
  ASSERT_TRUE(t);
  o.Goals[0].Target = *t * 0.97;
  o.Variables[0] = {"2", 0, 1400, 2400};  // 1,450 − 600 clips to 1,400
  auto r = Fit(Context(), doc, nullptr, o);
  ASSERT_TRUE(r) << errorOf(r);
  const double mass = recordValue(r->Candidate, 2);
  EXPECT_LE(std::abs(mass - 1450), 0.6 * 1000);
  EXPECT_EQ(mass, 1400);
  EXPECT_LT(r->After, r->Before);
  ASSERT_TRUE(r->Goals[0].After);
  EXPECT_LT(std::abs(*r->Goals[0].After - o.Goals[0].Target), std::abs(*t - o.Goals[0].Target));
}

TEST(Fit, LossOfEachKindOfGoal) {
  // The loss of the starting configuration against runs measured directly.
  const vehicle::Document doc = car();
  Conditions c;
  c.Seconds = 20;
  const double t100 = *measure(doc, testNamed("0-100"), c);
  Conditions shortTop = c;
  shortTop.Seconds = 6;
  const double top = *measure(doc, testNamed("top-speed"), shortTop);
  simulation::RunResult unreached = simulation::Execute(Context(), doc, nullptr, testNamed("0-200"), shortTop, redline());
  ASSERT_TRUE(unreached.ok());
  ASSERT_FALSE(unreached.run.Value);

  struct Case {
    Goal goal;
    Conditions conditions;
    double loss;
    const char* unit;
  };
  // Filled one by one: g++ 12 at -O3 takes the strings of a braced list of
  // these for uninitialised when it destroys them.
  std::vector<Case> cases;
  auto add = [&](const char* test, double target, double weight, const Conditions& on, double loss, const char* unit) {
    cases.push_back({{testNamed(test), target, weight}, on, loss, unit});
  };
  add("0-100", 0, 0, c, t100, "s");
  add("0-100", 0, 2, c, 2 * t100, "s");
  add("0-100", 10, 0, c, std::pow((t100 - 10) / 10, 2), "s");
  add("top-speed", 0, 0, shortTop, 1 / top, "km/h");
  add("top-speed", 150, 0.5, shortTop, 0.5 * std::pow((top - 150) / 150, 2), "km/h");
  add("0-200", 12, 3, shortTop, 3 * (1000 + (200 - unreached.run.PeakKMH)), "s");
  for (const Case& k : cases) {
    Options o = options({k.goal}, {idleVariable()});
    o.Conditions = k.conditions;
    auto r = Fit(Context(), doc, nullptr, o);
    ASSERT_TRUE(r) << k.goal.Test.ID << ": " << errorOf(r);
    EXPECT_DOUBLE_EQ(r->Before, k.loss) << k.goal.Test.ID;
    EXPECT_EQ(r->After, r->Before) << "the table bin changes nothing for the player";
    EXPECT_EQ(r->Goals[0].Unit, k.unit);
    EXPECT_EQ(r->Goals[0].Goal, k.goal);
  }
  // A run that never reaches its gate leaves both results null.
  Options o = options({{testNamed("0-200"), 12, 0}}, {idleVariable()});
  o.Conditions = shortTop;
  auto r = Fit(Context(), doc, nullptr, o);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->Goals[0].Before);
  EXPECT_FALSE(r->Goals[0].After);
  EXPECT_GE(r->Before, 1000);
}

TEST(Fit, EvaluationCountFollowsVariablesAndIterations) {
  // Variables that never change the loss, off their bounds: every
  // candidate is tried and none taken, so the count is exactly
  // 1 + 2 × variables + 2 × variables × iterations, at each limit too
  // (12,929 with both).
  const vehicle::Document doc = car(tinyBinCar());
  for (const auto& [variables, iterations] :
       {std::pair{1, 1}, std::pair{3, 2}, std::pair{MaxVariables, 1}, std::pair{1, MaxIterations}}) {
    std::vector<Variable> vars;
    for (int i = 0; i < variables; ++i) vars.push_back(idleVariable(i % 14));
    Options o = options({{testNamed("0-100"), 0, 0}}, vars, iterations);
    o.Conditions.Seconds = 1;
    int calls = 0;
    o.OnEvaluation = [&](int) { ++calls; };
    auto r = Fit(Context(), doc, nullptr, o);
    ASSERT_TRUE(r) << errorOf(r);
    EXPECT_EQ(r->Evaluations, 1 + 2 * variables + 2 * variables * iterations);
    EXPECT_EQ(calls, r->Evaluations);
    EXPECT_EQ(r->Iterations, iterations);
    EXPECT_EQ(r->Sensitivity.size(), static_cast<std::size_t>(variables));
    EXPECT_EQ(bytesOf(r->Candidate), bytesOf(doc));
  }
  EXPECT_EQ(1 + 2 * MaxVariables + 2 * MaxVariables * MaxIterations, 12929);
}

TEST(Fit, TrialsAWholeNumberRecordRefusesAreDropped) {
  // The idle RPM (record 12) takes whole numbers only: every bound and
  // every step lands on a fraction, so no trial runs. The sensitivity list
  // stays empty and is null in JSON; only the start is evaluated.
  const vehicle::Document doc = car();
  Options o = options({{testNamed("0-100"), 0, 0}}, {{"12", 0, 850.5, 950.5}}, 1);
  int calls = 0;
  o.OnEvaluation = [&](int) { ++calls; };
  auto r = Fit(Context(), doc, nullptr, o);
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_TRUE(r->Sensitivity.empty());
  EXPECT_EQ(r->Evaluations, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r->After, r->Before);
  auto text = encodeJson(*r);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"Sensitivity\":null"), std::string::npos) << *text;
}

TEST(Fit, ShiftFractionOfAManualDriver) {
  const vehicle::Document doc = car();
  Options o = options({{testNamed("0-100"), 0, 0}}, {{"shift_fraction", 0, 0.6, 1}}, 2);
  auto r = Fit(Context(), doc, nullptr, o);
  ASSERT_TRUE(r) << errorOf(r);
  ASSERT_EQ(r->Sensitivity.size(), 1u);
  EXPECT_EQ(r->Sensitivity[0].Initial, 0.98);  // the mode's default when the strategy gives 0
  EXPECT_EQ(r->Strategy.Mode, "redline");
  EXPECT_EQ(bytesOf(r->Candidate), bytesOf(doc));  // only the strategy moves
  // The start and the strategy kept agree with a direct run.
  const std::optional<double> best = measure(doc, testNamed("0-100"), o.Conditions, r->Strategy);
  EXPECT_EQ(r->Goals[0].After, best);
  EXPECT_LE(r->After, r->Before);

  Options force = o;
  force.Strategy.Mode = "force";
  force.Strategy.ShiftFraction = 0.9;
  auto f = Fit(Context(), doc, nullptr, force);
  ASSERT_TRUE(f) << errorOf(f);
  EXPECT_EQ(f->Sensitivity.at(0).Initial, 0.9);
}

TEST(Fit, CancellationEndsTheFit) {
  const vehicle::Document doc = car();
  Options o = options({{testNamed("0-100"), 0, 0}}, {idleVariable(), idleVariable(1)}, 3);
  int calls = 0;
  o.OnEvaluation = [&](int) { ++calls; };

  Context done;
  done.cancel();
  auto before = Fit(done, doc, nullptr, o);
  EXPECT_EQ(errorOf(before), "context canceled");
  EXPECT_EQ(calls, 0);

  // Cancelled during the second evaluation's callback: the trials after it
  // fail without counting, and the first iteration returns the error.
  Context ctx;
  o.OnEvaluation = [&](int n) {
    ++calls;
    if (n == 2) ctx.cancel();
  };
  auto during = Fit(ctx, doc, nullptr, o);
  ASSERT_FALSE(during);
  EXPECT_EQ(during.error().message(), "context canceled");
  EXPECT_TRUE(during.error().is(ErrorKind::Cancelled));
  EXPECT_EQ(calls, 2);
}

TEST(MatchConversion, FitsTheTargetToTheSourceAndDropsUnreachedGoals) {
  const vehicle::Document source = car();
  const vehicle::Document target = car(CarpCar().set(2, "1900"));
  const std::string targetBytes = bytesOf(target);
  Options o = options({{testNamed("0-100"), 0, 0}, {testNamed("0-200"), 0, 2}}, {{"2", 0, 1000, 2500}}, 3);
  o.Conditions.Seconds = 12;  // the source never reaches 200 km/h in 12 s
  const std::optional<double> sourceTime = measure(source, testNamed("0-100"), o.Conditions);
  ASSERT_TRUE(sourceTime);

  auto r = MatchConversion(Context(), source, target, nullptr, o);
  ASSERT_TRUE(r) << errorOf(r);
  EXPECT_EQ(bytesOf(target), targetBytes);
  ASSERT_EQ(r->Goals.size(), 1u);
  EXPECT_EQ(r->Goals[0].Goal.Test, testNamed("0-100"));
  EXPECT_EQ(r->Goals[0].Goal.Target, *sourceTime);
  EXPECT_LT(r->After, r->Before);
  EXPECT_LT(std::abs(recordValue(r->Candidate, 2) - 1450), 450);

  Options none = options({{testNamed("0-200"), 0, 0}}, {{"2", 0, 1000, 2500}});
  none.Conditions.Seconds = 12;
  EXPECT_EQ(errorOf(MatchConversion(Context(), source, target, nullptr, none)),
            "provide goals, 1..64 variables and 1..100 iterations");
}

}  // namespace
}  // namespace kelmor::optimization
