#include "base/json_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelmor {
namespace {

struct Car {
  std::string Name;
  double Mass = 0;
  std::optional<int> Gears;
  std::vector<int> Ratios;
  std::vector<int> Shifts;
  std::string Raw;       // bytes
  bool Tuned = false;    // written only with a name
};

void writeTuned(JsonWriter& w, std::string_view key, const Car& c) {
  if (!c.Name.empty()) w.field(key, c.Tuned);
}
void readTuned(JsonFields& f, const JsonIn&, std::string_view key, Car& c) { f.field(key, c.Tuned); }

constexpr auto carFields = jsonFields(
    jsonField("name", &Car::Name),
    jsonField("mass_kg", &Car::Mass),
    jsonFieldOmitEmpty("gears", &Car::Gears),
    jsonFieldOmitEmpty("ratios", &Car::Ratios),
    jsonFieldNullIfEmpty("shifts", &Car::Shifts),
    jsonBytesFieldOmitEmpty("raw", &Car::Raw),
    jsonCustomField("tuned", &writeTuned, &readTuned));

void writeJson(JsonWriter& w, const Car& c) { writeJsonFields(w, c, carFields); }
Status readJson(const JsonIn& in, Car& c) { return readJsonFields(in, c, carFields); }

std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }

// The list drives the writer: its order, its omit rules, the bytes and the
// custom key.
TEST(JsonFields, WriterFollowsTheList) {
  Car empty;
  EXPECT_EQ(*encodeJson(empty), R"({"name":"","mass_kg":0,"shifts":null})");

  Car full{"Brava", 1450.5, 6, {3, 2}, {7000}, std::string("\x01\xff", 2), true};
  EXPECT_EQ(*encodeJson(full),
            R"({"name":"Brava","mass_kg":1450.5,"gears":6,"ratios":[3,2],"shifts":[7000],"raw":"Af8=","tuned":true})");
}

// The readers take back what the writer wrote, strict and lenient alike, and
// only the strict one refuses a key the list does not name.
TEST(JsonFields, ReadersTakeBackWhatTheWriterWrote) {
  const Car full{"Brava", 1450.5, 6, {3, 2}, {7000}, std::string("\x01\xff", 2), true};
  const std::string text = *encodeJson(full);
  for (bool strict : {true, false}) {
    Car back;
    Status s = strict ? decodeJsonStrict(text, back) : decodeJsonLenient(text, back);
    ASSERT_EQ(errorOf(s), "") << strict;
    EXPECT_EQ(back.Name, full.Name);
    EXPECT_EQ(back.Mass, full.Mass);
    EXPECT_EQ(back.Gears, full.Gears);
    EXPECT_EQ(back.Ratios, full.Ratios);
    EXPECT_EQ(back.Shifts, full.Shifts);
    EXPECT_EQ(back.Raw, full.Raw);
    EXPECT_TRUE(back.Tuned);
  }

  Car c;
  EXPECT_EQ(errorOf(decodeJsonStrict(R"({"name":"x","colour":1})", c)), R"(json: unknown field "colour")");
  Car lenient;
  EXPECT_EQ(errorOf(decodeJsonLenient(R"({"name":"x","colour":1})", lenient)), "");
  EXPECT_EQ(lenient.Name, "x");
  Car bad;
  EXPECT_NE(errorOf(decodeJsonStrict(R"({"raw":"not base64!"})", bad)), "");
}

}  // namespace
}  // namespace kelmor
