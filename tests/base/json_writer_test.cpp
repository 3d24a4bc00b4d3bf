/*
 * Tests JsonWriter and the encodeJson and encodeJsonLine helpers that turn values and records into
 * JSON text. A record type takes part by supplying a writeJson overload that brackets field calls
 * between beginObject and endObject. Fields come out in call order, and the field variant chosen
 * decides whether an empty value is omitted, written as null or written as is. The tests cover
 * number text, string escaping, compact and indented layout, and non-finite numbers failing the
 * whole encode. They also cover maps, byte vectors, optionals, times and hand-built JsonValue
 * trees.
 */
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelmor {
namespace {

struct Point {
  double X = 0;
  float Y = 0;
  std::string Label;
};

// Used for each element of Series::Points; label is dropped when empty, so the second point in the
// tests has only x and y.
void writeJson(JsonWriter& w, const Point& p) {
  w.beginObject();
  w.field("x", p.X);
  w.field("y", p.Y);
  w.fieldOmitEmpty("label", p.Label);
  w.endObject();
}

struct Series {
  std::string Name;
  std::vector<Point> Points;
  std::optional<double> Peak;
  std::vector<int> Marks;
  std::map<std::string, int> Counts;
  // Written as a base64 string rather than an array, so {'f','o','o','b'} becomes "Zm9vYg==".
  std::vector<std::uint8_t> Data;
};

void writeJson(JsonWriter& w, const Series& s) {
  w.beginObject();
  w.field("name", s.Name);
  w.field("points", s.Points);
  // For an optional, fieldOmitEmpty looks only at presence: Peak set to 0 is written as 0, and
  // nullopt drops the member.
  w.fieldOmitEmpty("peak", s.Peak);
  // An empty Marks is written as null rather than [], as the compact test shows.
  w.fieldNullIfEmpty("marks", s.Marks);
  w.fieldOmitEmpty("counts", s.Counts);
  w.fieldOmitEmpty("data", s.Data);
  w.endObject();
}

// Numbers use plain digits from 1e-6 up to below 1e21 and exponent form outside that, with "+" on
// positive exponents and no zero padding, so 1e-7 is "1e-7" and 1e21 is "1e+21"; digits are the
// shortest that read back, as 0.30000000000000004 shows.
TEST(JsonWriter, NumberGoldenTable) {
  struct Case {
    double value;
    const char* want;
  };
  const Case cases[] = {
      {100.0, "100"},
      {1e21, "1e+21"},
      {1e-7, "1e-7"},
      {123456789, "123456789"},
      {1e20, "100000000000000000000"},
      {-0.0, "-0"},
      {0, "0"},
      {0.1, "0.1"},
      {1e-6, "0.000001"},
      {1.5e-10, "1.5e-10"},
      {-2.5e22, "-2.5e+22"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      {0.30000000000000004, "0.30000000000000004"},
      {1234567.25, "1234567.25"},
  };
  for (const Case& c : cases) {
    auto text = encodeJson(c.value);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, c.want) << c.want;
  }
  // Floats get their own shortest digits, so 0.1f is written as 0.1, not as the longer digits of
  // its double value.
  EXPECT_EQ(*encodeJson(0.1f), "0.1");
  EXPECT_EQ(*encodeJson(1.8f), "1.8");
  EXPECT_EQ(*encodeJson(1e21f), "1e+21");
  EXPECT_EQ(*encodeJson(1e-7f), "1e-7");
  EXPECT_EQ(*encodeJson(16777216.0f), "16777216");
  // Integer types are written exactly at their extremes, and uint8_t as a number, not a character.
  EXPECT_EQ(*encodeJson(std::int64_t(-9223372036854775807 - 1)), "-9223372036854775808");
  EXPECT_EQ(*encodeJson(std::uint64_t(18446744073709551615u)), "18446744073709551615");
  EXPECT_EQ(*encodeJson(std::uint8_t(255)), "255");
  EXPECT_EQ(*encodeJson(true), "true");
}

// One NaN or infinity anywhere inside a record fails the whole encode, so the result holds only an
// error and no text.
TEST(JsonWriter, NonFiniteNumbersFailAndWriteNothing) {
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    // The bad value sits in X of the second point, two levels below the record.
    Series s{"run", {{1, 2, ""}, {bad, 3, ""}}, std::nullopt, {}, {}, {}};
    auto text = encodeJsonLine(s);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message().rfind("json: unsupported value: ", 0), 0u) << text.error().message();
  }
  // The messages spell NaN, -Inf and +Inf, and an engaged optional is checked the same way as a
  // bare double.
  EXPECT_EQ(encodeJson(std::nan("")).error().message(), "json: unsupported value: NaN");
  EXPECT_EQ(encodeJson(-std::numeric_limits<float>::infinity()).error().message(), "json: unsupported value: -Inf");
  EXPECT_EQ(encodeJson(std::optional<double>(std::numeric_limits<double>::infinity())).error().message(),
            "json: unsupported value: +Inf");
}

TEST(JsonWriter, StringEscapes) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* want;
  };
  // The s suffix keeps the embedded NUL inside the std::string instead of ending the literal
  // there.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"<b>&amp;</b>", R"("\u003cb\u003e\u0026amp;\u003c/b\u003e")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {"\x01\x1f\x7f"s, "\"\\u0001\\u001f\x7f\""},
      {"nul\0"s, R"("nul\u0000")"},
      {"Citroën 日本 \U0001F600", "\"Citroën 日本 \U0001F600\""},
      {"caf\xe9!", R"("caf\ufffd!")"},
      {"\xe2\x82", R"("\ufffd\ufffd")"},
      {"a\u2028b\u2029", R"("a\u2028b\u2029")"},
  };
  for (const Case& c : cases) EXPECT_EQ(*encodeJson(c.text), c.want) << c.want;
}

TEST(JsonWriter, RecordsKeepDeclaredOrderCompactAndIndented) {
  Series s;
  s.Name = "0-100";
  s.Points = {{0, 0.1f, "start"}, {1.5, 2, ""}};
  s.Peak = 0;  // present, so written although zero
  // Map keys come out sorted by byte value, so "B" precedes "a" and "b", while record fields keep
  // writeJson's order.
  s.Counts = {{"b", 2}, {"a", 1}, {"B", 3}};
  s.Data = {'f', 'o', 'o', 'b'};
  // The compact form, followed by one newline.
  auto compact = encodeJsonLine(s);
  ASSERT_TRUE(compact);
  EXPECT_EQ(*compact,
            R"({"name":"0-100","points":[{"x":0,"y":0.1,"label":"start"},{"x":1.5,"y":2}],"peak":0,)"
            R"("marks":null,"counts":{"B":3,"a":1,"b":2},"data":"Zm9vYg=="})"
            "\n");

  // A default Series drops peak, counts and data but still writes an empty name and an empty
  // points array.
  Series empty;
  empty.Marks = {3};
  // Indented output uses two spaces per level and ": " after each key, with no trailing newline.
  auto indented = encodeJson(empty, JsonStyle::Indented);
  ASSERT_TRUE(indented);
  EXPECT_EQ(*indented,
            "{\n"
            "  \"name\": \"\",\n"
            "  \"points\": [],\n"
            "  \"marks\": [\n"
            "    3\n"
            "  ]\n"
            "}");
  s.Marks = {1, 2};
  EXPECT_EQ(*encodeJson(s, JsonStyle::Indented),
            "{\n"
            "  \"name\": \"0-100\",\n"
            "  \"points\": [\n"
            "    {\n"
            "      \"x\": 0,\n"
            "      \"y\": 0.1,\n"
            "      \"label\": \"start\"\n"
            "    },\n"
            "    {\n"
            "      \"x\": 1.5,\n"
            "      \"y\": 2\n"
            "    }\n"
            "  ],\n"
            "  \"peak\": 0,\n"
            "  \"marks\": [\n"
            "    1,\n"
            "    2\n"
            "  ],\n"
            "  \"counts\": {\n"
            "    \"B\": 3,\n"
            "    \"a\": 1,\n"
            "    \"b\": 2\n"
            "  },\n"
            "  \"data\": \"Zm9vYg==\"\n"
            "}");
}

TEST(JsonWriter, ContainersAndOtherValues) {
  // Integer keys become strings sorted as text: "-1", "10", "9".
  EXPECT_EQ(*encodeJson(std::map<int, int>{{10, 1}, {9, 2}, {-1, 3}}), R"({"-1":3,"10":1,"9":2})");
  EXPECT_EQ(*encodeJson(std::array<std::uint8_t, 3>{1, 2, 255}), "[1,2,255]");  // fixed arrays stay numbers
  // An empty byte vector is the empty base64 string, unlike an empty vector of strings, which is
  // [].
  EXPECT_EQ(*encodeJson(std::vector<std::uint8_t>{}), R"("")");
  EXPECT_EQ(*encodeJson(std::vector<std::string>{}), "[]");
  EXPECT_EQ(*encodeJson(std::optional<int>{}), "null");
  // Empty containers stay on one line even in indented style, as the [] inside the hand-built
  // array also shows.
  EXPECT_EQ(*encodeJson(std::map<std::string, int>{}, JsonStyle::Indented), "{}");
  auto when = parseRFC3339("2026-12-13T16:46:23.1234Z");
  // The parsed time encodes back to exactly the text it was read from.
  EXPECT_EQ(*encodeJson(*when), R"("2026-12-13T16:46:23.1234Z")");
  EXPECT_EQ(*encodeJson(Time{}), R"("0001-01-01T00:00:00Z")");
  Time far;
  far.seconds = 400000000000;  // beyond the year 9999
  // An out-of-range year fails the encode with a range message instead of producing text.
  EXPECT_EQ(encodeJson(far).error().message(), "json: time year outside of range [0,9999]");

  // A JsonValue number keeps its source text, so "1.50" keeps its trailing zero. add returns the
  // new child, so push fills the array just added, and a default JsonValue is null.
  JsonValue raw = JsonValue::object();
  raw.add("n", JsonValue::number("1.50"));
  raw.add("l", JsonValue::array()).push(JsonValue::boolean(false));
  raw.add("z", JsonValue());
  EXPECT_EQ(*encodeJson(raw), R"({"n":1.50,"l":[false],"z":null})");

  // The hand-written form of the same thing.
  JsonWriter w(JsonStyle::Indented);
  // Each builder call returns the writer so calls chain; finish hands back the text as a result.
  w.beginArray().value(1).beginObject().key("k").value("v").endObject().beginArray().endArray().endArray();
  EXPECT_EQ(*w.finish(), "[\n  1,\n  {\n    \"k\": \"v\"\n  },\n  []\n]");
}

}  // namespace
}  // namespace kelmor
