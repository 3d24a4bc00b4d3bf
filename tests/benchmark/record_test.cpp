/*
 * Checks the JSON form of a benchmark Record. The compact encoding is compared byte for byte, so
 * these tests pin the key order, leave out optional keys until they are set, write document bytes
 * as base64 and escape `<`, `>` and `&`. A record is then read back with the lenient decoder and
 * must re-encode to the same text. The last test pins which run statuses count as failed.
 */
#include "benchmark/record.h"

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "simulation/run.h"

#include <gtest/gtest.h>

namespace kelmor::benchmark {
namespace {

// A successful run in seconds whose second series point carries the value. The round-trip test
// uses it so that a filled series and value go through the decoder.
simulation::Run okRun(double value) {
  simulation::Run run;
  run.Status = "ok";
  run.Value = value;
  run.Unit = "s";
  run.Series = {{0, 0, 0, 0, 900, 1}, {value, 60, 100, 6, 6500, 2}};
  return run;
}

// A record with an error run. Its Raw document holds '<' and its diagnostic holds `<`, `>` and
// `&`, so the expected line covers base64 and escaping. buildRevision is set so the test can show
// it is never written.
Record smallRecord() {
  Record r;
  r.Job.Input.Row.Source = {"/c/car.viv", "carp.txt"};
  r.Job.Input.Row.Kind = vehicle::Kind::TXT;
  r.Job.Input.Row.Serial = 12;
  r.Job.Input.Raw = "ab<";
  r.Job.Input.Conditions.Seconds = 90;
  r.Job.Test.ID = "0-100";
  r.Job.Test.ToKMH = 100;
  r.Job.Strategy.Mode = "redline";
  r.Job.Strategy.ShiftFraction = 0.95;
  // Four fractional digits go in and the expected line shows ".125Z", so the trailing zero is
  // dropped when writing.
  r.When = parseRFC3339("2026-12-14T10:00:00.1250Z").value();
  r.Run.Status = "error";
  r.Run.Unit = "s";
  r.Run.Diagnostics = {"a <b> & c"};
  r.buildRevision = "feed";
  return r;
}

// Model and step_hz appear although smallRecord never sets them, so they come from Record's
// defaults. comparison_card, chassis_document, chassis_hash, input_issue, cache_key and cached are
// absent until set.
TEST(BenchmarkRecord, JsonKeysOmissionsAndBase64) {
  const std::string want =
      R"({"schema":1,"job":{"input":{"configuration":{"source":{"path":"/c/car.viv","entry":"carp.txt"},)"
      R"("configuration_id":"","vehicle_id":"","car":"","fedata_serial":12,"upgrade":0,"format":"txt"},)"
      R"("document":"YWI8","chassis_source":{"path":""},)"
      R"("conditions":{"grade_percent":0,"max_seconds":90,"material":0,"weather":0,"half_size_m":[0,0,0],"model_serial":0}},)"
      R"("test":{"id":"0-100","to_kmh":100},"strategy":{"mode":"redline","shift_fraction":0.95}},)"
      R"x("model":"straight-stand/32 (optimized ZRK manual AI shifts)","step_hz":32,)x"
      R"("timestamp":"2026-12-14T10:00:00.125Z",)"
      R"("result":{"status":"error","unit":"s","peak_kmh":0,"finish_kmh":0,"diagnostics":["a \u003cb\u003e \u0026 c"]}})"
      "\n";
  // encodeJsonLine ends the text with "\n", as the expected string shows. The substring checks
  // below use encodeJson instead.
  EXPECT_EQ(encodeJsonLine(smallRecord(), JsonStyle::Compact).value(), want);

  // The optional members appear once they are set.
  Record full = smallRecord();
  full.Job.Card = 3;
  full.Job.Input.Chassis = {"/c/car.viv", "carp.txt"};
  // The length argument is needed because the bytes start with a NUL, which a plain C string would
  // stop at.
  full.Job.Input.ChassisRaw = std::string("\0\xff", 2);
  full.Job.Input.ChassisHash = "cafe";
  full.Job.Input.Issue = "chassis must be a Legacy CARP";
  full.CacheKey = std::string(64, 'a');
  full.Cached = true;
  const std::string text = encodeJson(full, JsonStyle::Compact).value();
  for (const char* part : {R"("comparison_card":3)", R"("chassis_source":{"path":"/c/car.viv","entry":"carp.txt"})",
                           R"("chassis_document":"AP8=")", R"("chassis_hash":"cafe")",
                           R"("input_issue":"chassis must be a Legacy CARP")", R"("cached":true)"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_NE(text.find(R"("cache_key":")" + std::string(64, 'a') + "\""), std::string::npos);
  // "feed" appears nowhere, so buildRevision stays out of the record JSON even though Run fills
  // it.
  EXPECT_EQ(text.find("feed"), std::string::npos) << "the build revision is not written";
}

TEST(BenchmarkRecord, ReadsBackWhatItWrote) {
  Record full = smallRecord();
  full.Job.Card = 3;
  full.Job.Input.Row.Car = "Kestrel";
  full.Job.Input.Row.Level = 2;
  full.Job.Input.Row.Specs = vehicle::Specs{1250, 147.5, 265, 118, 6500, 4200, 5400, 6900, 5, 4, 7000};
  full.Job.Input.ChassisRaw = std::string("\0\xff", 2);
  full.CacheKey = std::string(64, 'b');
  full.Cached = true;
  full.Run = okRun(4.25);
  const std::string text = encodeJson(full, JsonStyle::Compact).value();

  Record back;
  ASSERT_TRUE(decodeJsonLenient(text, back));
  // Re-encoding the decoded record and comparing the whole line covers every written key at once.
  // The checks below then compare raw bytes, time and run directly.
  EXPECT_EQ(encodeJson(back, JsonStyle::Compact).value(), text);
  EXPECT_EQ(back.Job.Input.Raw, full.Job.Input.Raw);
  EXPECT_EQ(back.Job.Input.ChassisRaw, full.Job.Input.ChassisRaw);
  EXPECT_EQ(back.When, full.When);
  EXPECT_EQ(back.Run, full.Run);
  // A stored job keeps the car's figures: reports of a stored session set
  // them against reference profiles.
  EXPECT_EQ(back.Job.Input.Row.Specs, full.Job.Input.Row.Specs);

  Record bad;
  // The document field is not valid base64, so decoding must fail, and the message must name the
  // field's dotted path.
  Status s = decodeJsonLenient(R"({"job":{"input":{"document":"not base64!"}}})", bad);
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message().find("job.input.document"), std::string::npos) << s.error().message();
}

// Only "error" and "cancelled" are failures. "unreached" and an empty status are not.
TEST(BenchmarkRecord, FailedMeansErrorOrCancelled) {
  for (auto [status, failed] : std::vector<std::pair<std::string, bool>>{
           {"error", true}, {"cancelled", true}, {"ok", false}, {"unreached", false}, {"", false}}) {
    Record r;
    r.Run.Status = status;
    EXPECT_EQ(Failed(r), failed) << status;
  }
}

}  // namespace
}  // namespace kelmor::benchmark
