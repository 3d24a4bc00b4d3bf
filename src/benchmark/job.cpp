#include "benchmark/job.h"

#include <cstdint>
#include <span>

namespace kelmor::benchmark {
namespace {

std::span<const std::uint8_t> byteSpan(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The library writes rows but has no reader of its own yet; stored jobs are
// read back here with the keys its writer uses. The figures come back too:
// reports of a stored session compare them with reference profiles.
Status readRow(const JsonIn& in, library::Row& row) {
  JsonFields f(in);
  f.field("source", row.Source);
  f.field("configuration_id", row.ID);
  f.field("vehicle_id", row.VehicleID);
  f.field("car", row.Car);
  f.field("class", row.Class);
  f.field("car_id", row.CarID);
  f.field("fedata_serial", row.Serial);
  f.field("upgrade", row.Level);
  f.field("format", row.Kind);
  f.field("hash", row.Hash);
  f.field("specs", row.Specs);
  f.field("issue", row.Issue);
  f.field("override_count", row.OverrideCount);
  return f.done();
}

// Byte fields travel as Base64 text.
void readBytes(JsonFields& f, const JsonIn& in, std::string_view key, std::string& out) {
  f.declare(key);
  const JsonValue* v = f.find(key);
  if (v == nullptr) return;
  std::vector<std::uint8_t> bytes;
  Status s = decodeJson(in.member(key, *v), bytes);
  if (!s) {
    f.addError(s.error());
    return;
  }
  out.assign(bytes.begin(), bytes.end());
}

}  // namespace

void writeJson(JsonWriter& w, const Input& in) {
  w.beginObject();
  w.field("configuration", in.Row);
  if (!in.Raw.empty()) w.key("document").bytes(byteSpan(in.Raw));
  w.field("chassis_source", in.Chassis);
  if (!in.ChassisRaw.empty()) w.key("chassis_document").bytes(byteSpan(in.ChassisRaw));
  w.fieldOmitEmpty("chassis_hash", in.ChassisHash);
  w.field("conditions", in.Conditions);
  w.fieldOmitEmpty("input_issue", in.Issue);
  w.endObject();
}

Status readJson(const JsonIn& in, Input& input) {
  JsonFields f(in);
  f.declare("configuration");
  if (in.value().isObject()) {
    if (const JsonValue* v = f.find("configuration")) {
      Status s = readRow(in.member("configuration", *v), input.Row);
      if (!s) f.addError(s.error());
    }
  }
  readBytes(f, in, "document", input.Raw);
  f.field("chassis_source", input.Chassis);
  readBytes(f, in, "chassis_document", input.ChassisRaw);
  f.field("chassis_hash", input.ChassisHash);
  f.field("conditions", input.Conditions);
  f.field("input_issue", input.Issue);
  return f.done();
}

void writeJson(JsonWriter& w, const Job& job) {
  w.beginObject();
  w.field("input", job.Input);
  w.field("test", job.Test);
  w.field("strategy", job.Strategy);
  w.fieldOmitEmpty("comparison_card", job.Card);
  w.endObject();
}

Status readJson(const JsonIn& in, Job& job) {
  JsonFields f(in);
  f.field("input", job.Input);
  f.field("test", job.Test);
  f.field("strategy", job.Strategy);
  f.field("comparison_card", job.Card);
  return f.done();
}

}  // namespace kelmor::benchmark
