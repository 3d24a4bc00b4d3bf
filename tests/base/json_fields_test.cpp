#include "base/json_fields.h"
#include "base/json_scan.h"
#include "support/number_literals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
void readTuned(JsonFieldReader& f, const JsonIn&, std::string_view key, Car& c) { f.field(key, c.Tuned); }

constexpr auto carFields = jsonFields(
    jsonField("name", &Car::Name),
    jsonField("mass_kg", &Car::Mass),
    jsonFieldOmitEmpty("gears", &Car::Gears),
    jsonFieldOmitEmpty("ratios", &Car::Ratios),
    jsonFieldNullIfEmpty("shifts", &Car::Shifts),
    jsonBytesFieldOmitEmpty("raw", &Car::Raw),
    jsonCustomField("tuned", &writeTuned, &readTuned));

void writeJson(JsonWriter& w, const Car& c) { writeJsonFields(w, c, carFields); }
Status readJsonRecord(const JsonIn& in, Car& c) { return readJsonFields(in, c, carFields); }

std::string errorOf(const Status& s) { return s ? "" : s.error().message(); }

// The list drives the writer: its order, its omit rules, the bytes and the
// custom key.
TEST(JsonFieldReader, WriterFollowsTheList) {
  Car empty;
  EXPECT_EQ(*encodeJson(empty), R"({"name":"","mass_kg":0,"shifts":null})");

  Car full{"Brava", 1450.5, 6, {3, 2}, {7000}, std::string("\x01\xff", 2), true};
  EXPECT_EQ(*encodeJson(full),
            R"({"name":"Brava","mass_kg":1450.5,"gears":6,"ratios":[3,2],"shifts":[7000],"raw":"Af8=","tuned":true})");
}

// The readers take back what the writer wrote, strict and lenient alike, and
// only the strict one refuses a key the list does not name.
TEST(JsonFieldReader, ReadersTakeBackWhatTheWriterWrote) {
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

// The same record without its custom key: the list alone is the table the
// scan reads the text by.
struct Wheel {
  std::string Name;
  float Grip = 0;
  std::int16_t Spokes = 0;
  std::vector<int> Sizes;
  std::string Raw;
};

constexpr auto wheelFields = jsonFields(
    jsonField("name", &Wheel::Name),
    jsonField("grip", &Wheel::Grip),
    jsonField("spokes", &Wheel::Spokes),
    jsonFieldNullIfEmpty("sizes", &Wheel::Sizes),
    jsonBytesFieldOmitEmpty("raw", &Wheel::Raw));

Status readJsonRecord(const JsonIn& in, Wheel& w) { return readJsonFields(in, w, wheelFields); }
void writeJson(JsonWriter& w, const Wheel& v) { writeJsonFields(w, v, wheelFields); }

// Records the program writes are read straight from the text, settings
// files too, and give what the tree gives.
TEST(JsonFieldReader, WrittenRecordsAreReadWithoutTheTree) {
  const Wheel full{"Star", 0.875f, -5, {15, 16}, std::string("\0\x7f", 2)};
  const std::string text = *encodeJson(full);
  for (JsonMode mode : {JsonMode::Strict, JsonMode::Lenient}) {
    Wheel direct;
    ASSERT_TRUE(json_detail::decodeDirectly(text, mode, direct)) << text;
    EXPECT_EQ(direct.Name, full.Name);
    EXPECT_EQ(direct.Grip, full.Grip);
    EXPECT_EQ(direct.Spokes, full.Spokes);
    EXPECT_EQ(direct.Sizes, full.Sizes);
    EXPECT_EQ(direct.Raw, full.Raw);
  }
  // A float is read from its literal at single precision: through a double
  // this one would round to the even neighbour, 1 + 2^-22.
  Wheel single;
  ASSERT_TRUE(json_detail::decodeDirectly(R"({"grip":1.00000017881393432617187499})", JsonMode::Strict, single));
  EXPECT_EQ(single.Grip, 1.00000011920928955078125f);
  // Out of range for the member: the tree gives its message.
  Wheel range;
  EXPECT_FALSE(json_detail::decodeDirectly(R"({"spokes":40000})", JsonMode::Strict, range));
  EXPECT_EQ(errorOf(decodeJsonStrict(R"({"spokes":40000})", range)),
            R"(json: cannot unmarshal number 40000 into "spokes" of type int16)");
  // A settings file holds one document; the scan leaves the rest to the tree.
  Wheel twice;
  EXPECT_FALSE(json_detail::decodeDirectly(R"({"name":"a"} {"name":"b"})", JsonMode::Strict, twice));
  EXPECT_EQ(errorOf(decodeJsonStrict(R"({"name":"a"} {"name":"b"})", twice)), "expected exactly one JSON document");
  EXPECT_EQ(twice.Name, "a");
  Wheel bom;
  EXPECT_EQ(errorOf(decodeJsonStrict("\xEF\xBB\xBF{\"name\":\"b\"}", bom)), "");
  EXPECT_EQ(bom.Name, "b");
}

// A series of plain records read by their list alone: straight from the
// text and through the tree it gives the same, malformed elements included,
// which the scan leaves to the tree.
struct Sample {
  double Seconds = -1;
  int Gear = -1;
};
constexpr auto sampleFields = jsonFields(jsonField("seconds", &Sample::Seconds), jsonField("gear", &Sample::Gear));
Status readJsonRecord(const JsonIn& in, Sample& p) { return readJsonFields(in, p, sampleFields); }
void writeJson(JsonWriter& w, const Sample& p) { writeJsonFields(w, p, sampleFields); }

struct Trace {
  std::string Name;
  std::vector<Sample> Samples;
};
constexpr auto traceFields =
    jsonFields(jsonField("name", &Trace::Name), jsonRecordsOmitEmpty<sampleFields>("samples", &Trace::Samples));
Status readJsonRecord(const JsonIn& in, Trace& t) { return readJsonFields(in, t, traceFields); }
void writeJson(JsonWriter& w, const Trace& t) { writeJsonFields(w, t, traceFields); }

TEST(JsonFieldReader, SeriesOfListedRecordsReadAsTheTreeReadsThem) {
  // Short lists are read the ordinary way; with no minimum, every one is
  // read ahead of the rest of its text.
  for (const std::size_t minimum : {std::size_t{1} << 20, std::size_t{0}}) {
  SCOPED_TRACE(minimum);
  const json_detail::ScopedFlatRecordsMinimum flatMinimum(minimum);
  struct Case {
    std::string text;
    bool direct;  // read straight from the text
  };
  const Case cases[] = {
      {R"({"name":"a","samples":[{"seconds":0.5,"gear":1},{"gear":2,"seconds":1.25},{},null,{"seconds":-0}]})", true},
      {R"({"samples":[]})", true},
      {R"({"samples":null,"name":"b"})", true},
      {R"({"samples":[{"seconds":1,"extra":[1,{"x":2}]}]})", true},  // lenient only: strict names the key
      {R"({"samples":[{"seconds":1,"seconds":2}]})", false},
      {R"({"samples":[{"gear":2.5}]})", false},
      {R"({"samples":[3]})", false},
      {R"({"samples":{"seconds":1}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (JsonMode mode : {JsonMode::Lenient, JsonMode::Strict}) {
      Trace direct;
      const bool strictUnknown = mode == JsonMode::Strict && c.text.find("extra") != std::string::npos;
      EXPECT_EQ(json_detail::decodeDirectly(c.text, mode, direct), c.direct && !strictUnknown);
      Trace viaTree;
      auto parsed = json_detail::parseDocument(c.text, mode == JsonMode::Strict);
      ASSERT_TRUE(parsed);
      const std::string treeError = errorOf(decodeJson(JsonIn(parsed->value, mode), viaTree));
      Trace read;
      const std::string readError =
          errorOf(mode == JsonMode::Strict ? decodeJsonStrict(c.text, read) : decodeJsonLenient(c.text, read));
      EXPECT_EQ(readError, treeError);
      if (treeError.empty()) {
        EXPECT_EQ(*encodeJson(read), *encodeJson(viaTree));
        if (c.direct && !strictUnknown) {
          EXPECT_EQ(*encodeJson(direct), *encodeJson(viaTree));
        }
      }
    }
  }
  // What the writer writes comes back whole.
  Trace full{"t", {{0.03125, 1}, {1e-7, 2}, {123.456, 3}}};
  Trace back;
  ASSERT_TRUE(json_detail::decodeDirectly(*encodeJson(full), JsonMode::Strict, back));
  EXPECT_EQ(*encodeJson(back), *encodeJson(full));
  }
}

// Every number read ahead lands on the tree's value to the bit, the second
// of two equal texts in a row as well.
TEST(JsonFieldReader, NumbersReadAheadLandOnTheTreesValueToTheBit) {
  const json_detail::ScopedFlatRecordsMinimum flatMinimum(0);
  std::string text = R"({"samples":[)";
  for (const std::string& literal : testsupport::numberLiterals())
    text += R"({"seconds":)" + literal + R"(,"gear":1},{"seconds":)" + literal + "},";
  text.back() = ']';
  text += '}';
  Trace direct;
  ASSERT_TRUE(json_detail::decodeDirectly(text, JsonMode::Strict, direct));
  auto parsed = json_detail::parseDocument(text, true);
  ASSERT_TRUE(parsed);
  Trace tree;
  ASSERT_TRUE(decodeJson(JsonIn(parsed->value, JsonMode::Strict), tree));
  ASSERT_EQ(direct.Samples.size(), tree.Samples.size());
  for (std::size_t i = 0; i < tree.Samples.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&direct.Samples[i].Seconds, &tree.Samples[i].Seconds, sizeof(double)), 0);
    EXPECT_EQ(direct.Samples[i].Gear, tree.Samples[i].Gear);
  }
}

// Records whose keys hold those of Sample and one more: a list of Samples
// fits either kind, whichever the scan reads it ahead as.
struct Wide {
  double Seconds = -1;
  int Gear = -1;
  double KMH = -1;
};
constexpr auto wideFields = jsonFields(jsonField("seconds", &Wide::Seconds), jsonField("gear", &Wide::Gear),
                                       jsonField("kmh", &Wide::KMH));
Status readJsonRecord(const JsonIn& in, Wide& p) { return readJsonFields(in, p, wideFields); }
void writeJson(JsonWriter& w, const Wide& p) { writeJsonFields(w, p, wideFields); }
struct WideTrace {
  std::vector<Wide> Samples;
};
constexpr auto wideTraceFields = jsonFields(jsonRecordsOmitEmpty<wideFields>("samples", &WideTrace::Samples));
Status readJsonRecord(const JsonIn& in, WideTrace& t) { return readJsonFields(in, t, wideTraceFields); }
void writeJson(JsonWriter& w, const WideTrace& t) { writeJsonFields(w, t, wideTraceFields); }

// The same key read as a plain list, by a reader that knows nothing of
// reading ahead; and a record that does not know the key at all.
struct PlainTrace {
  std::vector<Sample> Samples;
};
constexpr auto plainTraceFields = jsonFields(jsonField("samples", &PlainTrace::Samples));
Status readJsonRecord(const JsonIn& in, PlainTrace& t) { return readJsonFields(in, t, plainTraceFields); }
void writeJson(JsonWriter& w, const PlainTrace& t) { writeJsonFields(w, t, plainTraceFields); }
struct Named {
  std::string Name;
};
constexpr auto namedFields = jsonFields(jsonField("name", &Named::Name));
Status readJsonRecord(const JsonIn& in, Named& t) { return readJsonFields(in, t, namedFields); }
void writeJson(JsonWriter& w, const Named& t) { writeJsonFields(w, t, namedFields); }

// Two lists in one text.
struct Pair {
  Trace First;
  Trace Second;
};
constexpr auto pairFields = jsonFields(jsonField("first", &Pair::First), jsonField("second", &Pair::Second));
Status readJsonRecord(const JsonIn& in, Pair& t) { return readJsonFields(in, t, pairFields); }
void writeJson(JsonWriter& w, const Pair& t) { writeJsonFields(w, t, pairFields); }

// What each way of reading gives for a text: the scan alone (false when it
// leaves the text to the tree), the tree alone, and the two together as
// the program reads, which must give what the tree gives.
template <class T>
bool readsAsTheTree(const std::string& text, JsonMode mode) {
  T direct;
  const bool wasDirect = json_detail::decodeDirectly(text, mode, direct);
  T tree;
  std::string treeError = "unparsed";
  if (auto parsed = json_detail::parseDocument(text, mode == JsonMode::Strict))
    treeError = errorOf(decodeJson(JsonIn(parsed->value, mode), tree));
  else
    treeError = parsed.error().message();
  T read;
  const std::string readError =
      errorOf(mode == JsonMode::Strict ? decodeJsonStrict(text, read) : decodeJsonLenient(text, read));
  EXPECT_EQ(readError, treeError);
  if (treeError.empty()) {
    EXPECT_EQ(*encodeJson(read), *encodeJson(tree));
    if (wasDirect) {
      EXPECT_EQ(*encodeJson(direct), *encodeJson(tree));
    }
  } else {
    EXPECT_FALSE(wasDirect);
  }
  return wasDirect;
}

// A list read ahead of its text gives what the tree gives, and only where
// it is a list of records of a known kind: in a string, met by another
// reader, or not quite of the plain form, it is read as before.
TEST(JsonFieldReader, ListsReadAheadGiveWhatTheTreeGives) {
  const json_detail::ScopedFlatRecordsMinimum flatMinimum(0);
  struct Case {
    std::string text;
    bool direct;  // read by the scan alone, for a Trace and a WideTrace
  };
  const Case cases[] = {
      {R"({"name":"a","samples":[{"seconds":0.5,"gear":1},{"gear":2,"seconds":1.25},{},null,{"seconds":-0},)"
       R"({"seconds":1.25,"gear":2},{"seconds":1.25,"gear":null},{"seconds":-0.0,"gear":-0}]})",
       true},
      {"{ \"samples\" :\n [ { \"seconds\" : 0.5 , \"gear\" : 1 } ,\r\n\tnull ] , \"name\" : \"n\" }", true},
      // Numbers in every form, some read by simdjson's own reader; the same
      // long text twice in a row.
      {R"({"samples":[{"seconds":1e-7},{"seconds":12345678.5},{"seconds":0.000123456789012345678901234},)"
       R"({"seconds":0.45312518446744073709551615},{"seconds":199.39519500732422},{"seconds":199.39519500732422},)"
       R"({"seconds":199.39519500732422,"gear":2147483647},{"seconds":-4.5E+2,"gear":-2147483648},)"
       R"({"seconds":199.3},{"seconds":199.35},{"seconds":199.35 },{"seconds":199.35}]})",
       true},
      // A key written with an escape is read the ordinary way.
      {R"({"samples":[{"seconds":1},{"seconds":2,"gear":3}]})", true},
      // Not in range, not whole, not a number: the tree gives its message.
      {R"({"samples":[{"seconds":1,"gear":2147483648}]})", false},
      {R"({"samples":[{"seconds":1,"gear":1.0}]})", false},
      {R"({"samples":[{"seconds":"1"}]})", false},
      {R"({"samples":[{"seconds":01}]})", false},
      {R"({"samples":[{"seconds":1,"seconds":2}]})", false},
      {R"({"samples":[{"seconds":1}],"samples":[{"seconds":2}]})", false},
      // Malformed lists, and lists within a string of broken text: nothing
      // is read ahead that the tree would not read.
      {R"({"samples":[{"seconds":1},]})", false},
      {R"({"samples":[{"seconds":1}})", false},
      {R"({"samples":[{"seconds":1})", false},
      {R"({"name":"[{"seconds":1}]"})", false},
      {R"({"name":"x\"","samples":[{"seconds":1}]})", true},
      {R"({"name":"x\\","samples":[{"seconds":1}]})", true},
      {R"({"name":"[{\"seconds\":1}]","samples":[{"seconds":2}]})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (JsonMode mode : {JsonMode::Lenient, JsonMode::Strict}) {
      EXPECT_EQ(readsAsTheTree<Trace>(c.text, mode), c.direct);
      // Read ahead as one kind, asked for as the other: read again.
      const bool wide = readsAsTheTree<WideTrace>(c.text, mode);
      if (c.text.find("name") == std::string::npos || mode == JsonMode::Lenient) {
        EXPECT_EQ(wide, c.direct);
      }
      // Another reader of the same key leaves the text to the tree; one
      // that passes over it does not need to.
      readsAsTheTree<PlainTrace>(c.text, mode);
      const bool named = readsAsTheTree<Named>(c.text, mode);
      if (mode == JsonMode::Lenient && c.direct) {
        EXPECT_TRUE(named);
      }
    }
  }
  // Two lists, each handed to its own record; a list at the top of the text.
  EXPECT_TRUE(readsAsTheTree<Pair>(
      R"({"first":{"samples":[{"seconds":1,"gear":1}]},"second":{"name":"b","samples":[{"seconds":2,"gear":2}]}})",
      JsonMode::Strict));
  readsAsTheTree<std::vector<Sample>>(R"([{"seconds":1,"gear":2}])", JsonMode::Strict);
}

// A reader that must tell an absent or null key from an empty value asks
// which keys were given, on either way of reading.
struct Given {
  Wheel wheel;
  JsonGiven given;
};
Status readJsonRecord(const JsonIn& in, Given& g) { return readJsonFields(in, g.wheel, wheelFields, g.given); }

TEST(JsonFieldReader, GivenKeysAreTold) {
  Given g;
  ASSERT_EQ(errorOf(decodeJsonLenient(R"({"name":"","sizes":null,"extra":1})", g)), "");
  EXPECT_TRUE(g.given.has("name"));
  EXPECT_FALSE(g.given.has("sizes"));
  EXPECT_FALSE(g.given.has("grip"));
  Given direct;
  ASSERT_TRUE(json_detail::decodeDirectly(R"({"sizes":[],"grip":null})", JsonMode::Lenient, direct));
  EXPECT_TRUE(direct.given.has("sizes"));
  EXPECT_FALSE(direct.given.has("grip"));
  // Through the tree: a key given twice is read there alone.
  Given tree;
  ASSERT_EQ(errorOf(decodeJsonLenient(R"({"sizes":null,"sizes":[]})", tree)), "");
  EXPECT_TRUE(tree.given.has("sizes"));
}

}  // namespace
}  // namespace kelmor
