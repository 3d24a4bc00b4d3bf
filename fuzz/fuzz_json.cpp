// Settings files come from users; the readers must refuse bad input with an
// error, never crash, and the writer must give back what it read. Cache
// entries and history sessions are decoded straight from their text where
// possible, settings files too: whatever that takes must decode exactly as
// through the tree.
#include "base/json_fields.h"
#include "base/json_reader.h"
#include "base/json_scan.h"
#include "base/json_stream.h"
#include "base/json_writer.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace kelmor;

struct Inner {
  double D = 0;
  float F = 0;
  std::optional<std::int16_t> Small;
};

Status readJsonRecord(const JsonIn& in, Inner& v) {
  JsonFieldReader f(in);
  f.field("d", v.D).field("f", v.F).field("small", v.Small);
  return f.done();
}

struct Outer {
  bool B = false;
  std::uint64_t U = 0;
  std::string S;
  std::vector<Inner> List;
  std::map<std::string, std::vector<std::uint8_t>> Blobs;
  std::map<int, Time> Times;
  std::array<std::uint8_t, 4> Fixed{};
  JsonValue Raw;
};

Status readJsonRecord(const JsonIn& in, Outer& v) {
  JsonFieldReader f(in);
  f.field("b", v.B).field("u", v.U).field("s", v.S).field("list", v.List);
  f.field("blobs", v.Blobs).field("times", v.Times).field("fixed", v.Fixed).field("raw", v.Raw);
  return f.done();
}

// The shapes of a cache entry without a raw JsonValue, so that the direct
// reader takes it whole.
struct Point {
  double Seconds = 0;
  std::int32_t RPM = 0;
  float Grip = 0;
};

Status readJsonRecord(const JsonIn& in, Point& p) {
  JsonFieldReader f(in);
  f.field("seconds", p.Seconds).field("rpm", p.RPM).field("grip", p.Grip);
  return f.done();
}

void writeJson(JsonWriter& w, const Point& p) {
  w.beginObject();
  w.field("seconds", p.Seconds).field("rpm", p.RPM).field("grip", p.Grip);
  w.endObject();
}

struct Entry {
  std::string Status;
  std::optional<double> Value;
  std::int8_t Small = 0;
  std::uint64_t U = 0;
  bool B = false;
  std::vector<std::string> Notes;
  std::vector<Point> Series;
  std::array<std::uint8_t, 2> Fixed{};
  std::map<std::string, std::vector<std::uint8_t>> Blobs;
  std::map<int, Time> Times;
};

Status readJsonRecord(const JsonIn& in, Entry& e) {
  JsonFieldReader f(in);
  f.field("status", e.Status).field("value", e.Value).field("small", e.Small).field("u", e.U).field("b", e.B);
  f.field("notes", e.Notes).field("series", e.Series).field("fixed", e.Fixed).field("blobs", e.Blobs);
  f.field("times", e.Times);
  return f.done();
}

void writeJson(JsonWriter& w, const Entry& e) {
  w.beginObject();
  w.field("status", e.Status).field("value", e.Value).field("small", e.Small).field("u", e.U).field("b", e.B);
  w.field("notes", e.Notes).field("series", e.Series).field("fixed", e.Fixed).field("blobs", e.Blobs);
  w.field("times", e.Times);
  w.endObject();
}

// A series read by its elements' field list alone (as a run's series is).
struct Sample {
  double Seconds = 0;
  std::int32_t RPM = 0;
};
constexpr auto sampleFields = jsonFields(jsonField("seconds", &Sample::Seconds), jsonField("rpm", &Sample::RPM));
Status readJsonRecord(const JsonIn& in, Sample& v) { return readJsonFields(in, v, sampleFields); }
void writeJson(JsonWriter& w, const Sample& v) { writeJsonFields(w, v, sampleFields); }

struct Listed {
  std::string Status;
  std::vector<Sample> Series;
};
constexpr auto listedFields =
    jsonFields(jsonField("status", &Listed::Status), jsonRecordsOmitEmpty<sampleFields>("series", &Listed::Series));
Status readJsonRecord(const JsonIn& in, Listed& v) { return readJsonFields(in, v, listedFields); }
void writeJson(JsonWriter& w, const Listed& v) { writeJsonFields(w, v, listedFields); }

// Where the direct reader takes the text the tree must take it with the
// very same record. Returns whether the tree takes it.
template <class T>
bool directAsTree(std::string_view text, JsonMode mode) {
  T direct;
  const bool taken = json_detail::decodeDirectly(text, mode, direct);
  T tree;
  bool treeOk = false;
  if (auto parsed = json_detail::parseDocument(text, false); parsed && (mode == JsonMode::Lenient || !parsed->trailing)) {
    treeOk = decodeJson(JsonIn(parsed->value, mode), tree).has_value();
  }
  if (taken) {
    if (!treeOk) std::abort();
    auto once = encodeJson(direct);
    auto other = encodeJson(tree);
    if (!once || !other || *once != *other) std::abort();
  }
  return treeOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  // The direct reader against the tree, and the lenient reader with it.
  if (Entry lenient; decodeJsonLenient(text, lenient).has_value() != directAsTree<Entry>(text, JsonMode::Lenient))
    std::abort();
  // The same for a settings file, which must hold one document and no key
  // the record does not declare.
  directAsTree<Entry>(text, JsonMode::Strict);
  directAsTree<Listed>(text, JsonMode::Lenient);
  directAsTree<Listed>(text, JsonMode::Strict);
  {
    // Every list of a known kind read ahead of the rest, however short; a
    // reader of the same key that knows nothing of it must still decode.
    const json_detail::ScopedFlatRecordsMinimum readAhead(0);
    directAsTree<Listed>(text, JsonMode::Lenient);
    directAsTree<Listed>(text, JsonMode::Strict);
    if (Entry lenient; decodeJsonLenient(text, lenient).has_value() != directAsTree<Entry>(text, JsonMode::Lenient))
      std::abort();
  }

  Outer strict;
  (void)decodeJsonStrict(text, strict);
  Outer lenient;
  (void)decodeJsonLenient(text, lenient);

  // Whatever parses must be written and read back to the very same text.
  if (auto value = parseJson(text)) {
    auto once = encodeJson(*value);
    if (!once) std::abort();
    auto again = parseJson(*once);
    if (!again) std::abort();
    auto twice = encodeJson(*again);
    if (!twice || *twice != *once) std::abort();
  }

  int members = 0;
  (void)streamJsonObject(text, JsonMemberHandlers{
                                   [&](std::string_view) { return ++members % 3 == 0 ? JsonStep::Skip : JsonStep::Take; },
                                   [](std::string_view, const JsonValue&) -> Status { return {}; }});
  return 0;
}
