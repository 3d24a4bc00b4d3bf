/*
 * Checks the JSON forms of simulation conditions, strategies and run records. Strict decoding is
 * shown to refuse wrong types, out-of-range numbers and unknown keys with fixed messages, while
 * keys missing from the input leave the record's fields as they were. Lenient decoding, used for
 * cache entries, is shown to skip unknown keys and clear an optional value on null.
 */
#include "simulation/conditions.h"
#include "simulation/run.h"
#include "simulation/strategy.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelmor::simulation {
namespace {

// Encodes a value and strictly decodes it into a default-built T, so EXPECT_EQ(roundTrip(x), x)
// shows that each written key reads back and that each key left out was at its default.
template <class T>
T roundTrip(const T& value) {
  T back;
  auto text = encodeJson(value);
  EXPECT_TRUE(text);
  Status s = decodeJsonStrict(*text, back);
  EXPECT_TRUE(s) << (s ? "" : s.error().message());
  return back;
}

TEST(SimulationJson, ConditionsWriteRequiredKeysAndLeaveOutTheRest) {
  // A default record writes just these six keys, all at zero; every other key appears only once it
  // is set, as the next record shows.
  EXPECT_EQ(*encodeJson(Conditions{}),
            R"({"grade_percent":0,"max_seconds":0,"material":0,"weather":0,"half_size_m":[0,0,0],"model_serial":0})");

  Conditions c;
  c.GradePercent = -2.5;
  c.Seconds = 90;
  c.EngineDamage = true;
  c.Material = 23;
  c.Weather = 2;
  c.AIStraightSPD = 60;
  c.LaunchRPM = 4500;
  c.AILaunchOverride = true;
  c.GridCenterMeters = 7.25;
  c.TrackFRD = "/tracks/tr02/TR0.FRD";
  c.TrackReverse = true;
  c.TrackHash = "ab12";
  c.SprintStartOffset = -12.5;
  c.TrackSPDOverride = true;
  c.HalfSize = {0.88f, 0.55f, 2.1f};
  // 4294967295 is the largest uint32 and is written in full; 4294967296 is refused below.
  c.ModelSerial = 4294967295u;
  c.PreserveTopSpeedCap = true;
  EXPECT_EQ(*encodeJson(c),
            R"({"grade_percent":-2.5,"max_seconds":90,"engine_damage":true,"material":23,"weather":2,)"
            R"("ai_straight_spd_mps":60,"player_launch_rpm":4500,"ai_launch_override":true,"game_grid_center_m":7.25,)"
            R"("track_frd":"/tracks/tr02/TR0.FRD","track_reverse":true,"track_hash":"ab12","sprint_start_offset_m":-12.5,)"
            R"("track_spd_override":true,"half_size_m":[0.88,0.55,2.1],"model_serial":4294967295,)"
            R"("preserve_top_speed_cap":true})");
  EXPECT_EQ(roundTrip(c), c);
}

TEST(SimulationJson, ConditionsRefuseOutOfTypeValues) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Unsigned fields refuse fractions, negatives and values past their range instead of truncating
  // or wrapping, and unknown keys are refused; each message names the number or key, the field and
  // its type.
  const Case cases[] = {
      {R"({"material":24.5})", "json: cannot unmarshal number 24.5 into \"material\" of type uint8"},
      {R"({"weather":-1})", "json: cannot unmarshal number -1 into \"weather\" of type uint8"},
      {R"({"model_serial":4294967296})", "json: cannot unmarshal number 4294967296 into \"model_serial\" of type uint32"},
      {R"({"max_seconds":90,"ai_launch":true})", "json: unknown field \"ai_launch\""},
  };
  for (const Case& c : cases) {
    Conditions out;
    Status s = decodeJsonStrict(c.text, out);
    ASSERT_FALSE(s) << c.text;
    EXPECT_EQ(s.error().message(), c.want);
  }
  // Keys the input leaves out keep what the record held.
  Conditions kept;
  kept.Seconds = 30;
  kept.HalfSize = {1, 2, 3};
  ASSERT_TRUE(decodeJsonStrict(R"({"material":4})", kept));
  EXPECT_EQ(kept.Seconds, 30);
  EXPECT_EQ(kept.Material, 4);
  EXPECT_EQ(kept.HalfSize, (std::array<float, 3>{1, 2, 3}));
}

TEST(SimulationJson, StrategyWritesTheModeAlways) {
  // The mode is written even when empty, unlike the other strategy keys at their zero value.
  EXPECT_EQ(*encodeJson(Strategy{}), R"({"mode":""})");
  // The positional order matches the written key order: mode, fixed_gear, shift_fraction,
  // ai_difficulty, ai_profile, ai_seed.
  Strategy s{"manual-preset", 3, 0.95, 2, 71, 4000000000u};
  s.ShiftRPM = ShiftSchedule("6500 7000");
  EXPECT_EQ(*encodeJson(s),
            R"({"mode":"manual-preset","fixed_gear":3,"shift_fraction":0.95,"ai_difficulty":2,"ai_profile":71,)"
            R"("ai_seed":4000000000,"shift_rpm":"6500 7000"})");
  EXPECT_EQ(roundTrip(s), s);

  Strategy out;
  // A bare number is refused for shift_rpm, which is read only as the schedule's text.
  Status bad = decodeJsonStrict(R"({"mode":"ai","shift_rpm":6500})", out);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "json: cannot unmarshal number into \"shift_rpm\" of type string");
}

TEST(SimulationJson, RunPointAndShift) {
  simulation::Run unreached;
  unreached.Status = "unreached";
  unreached.Unit = "s";
  unreached.PeakKMH = 87.5;
  unreached.FinishKMH = 87.25;
  // With no value the key is left out, while peak and finish speeds are still written.
  EXPECT_EQ(*encodeJson(unreached), R"({"status":"unreached","unit":"s","peak_kmh":87.5,"finish_kmh":87.25})");
  EXPECT_EQ(roundTrip(unreached), unreached);

  simulation::Run r;
  r.Status = "ok";
  r.Value = 0.0;  // present though zero
  r.Unit = "km/h";
  r.PeakKMH = 250;
  r.FinishKMH = 249.5;
  r.EngineDamage = 0.125;
  r.TimingStartSeconds = 0.5;
  r.TimingStartMeters = 2.25;
  r.Diagnostics = {"launch at 4500 rpm"};
  r.Series = {{0, 0, 0, 0, 900, 1}, {0.03125, 0.01, 1.5, 13.25, 4600, 1}};
  // Each shift holds seconds, from, to and rpm in that order; -1 and 0 are written as plain signed
  // gears.
  r.Shifts = {{1.5, 1, 2, 7100}, {3, -1, 0, 800}};
  r.ShiftRPM = ShiftSchedule("7100");
  EXPECT_EQ(*encodeJson(r),
            R"({"status":"ok","value":0,"unit":"km/h","peak_kmh":250,"finish_kmh":249.5,"engine_damage":0.125,)"
            R"("timing_start_seconds":0.5,"timing_start_meters":2.25,"diagnostics":["launch at 4500 rpm"],)"
            R"("series":[{"seconds":0,"meters":0,"kmh":0,"accel_mps2":0,"rpm":900,"gear":1},)"
            R"({"seconds":0.03125,"meters":0.01,"kmh":1.5,"accel_mps2":13.25,"rpm":4600,"gear":1}],)"
            R"("shifts":[{"seconds":1.5,"from":1,"to":2,"rpm":7100},{"seconds":3,"from":-1,"to":0,"rpm":800}],)"
            R"("shift_rpm":"7100"})");
  EXPECT_EQ(roundTrip(r), r);

  // A NaN never reaches a file.
  simulation::Run broken = r;
  broken.Series[1].KMH = std::nan("");
  // One NaN sample fails the whole encoding rather than being written.
  EXPECT_FALSE(encodeJson(broken));

  // Cache entries are read leniently: unknown keys pass, null clears the value.
  simulation::Run lenient;
  lenient.Value = 3;
  ASSERT_TRUE(decodeJsonLenient(R"({"status":"ok","value":null,"future":1,"series":[{"kmh":5,"extra":2}]})", lenient));
  // null empties the optional that held 3, and the unknown key "future" is skipped.
  EXPECT_FALSE(lenient.Value.has_value());
  ASSERT_EQ(lenient.Series.size(), 1u);
  // Unknown keys inside nested series entries are skipped too, and the known key beside them is
  // still read.
  EXPECT_EQ(lenient.Series[0].KMH, 5);
}

}  // namespace
}  // namespace kelmor::simulation
