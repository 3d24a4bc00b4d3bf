// Settings files come from users; the readers must refuse bad input with an
// error, never crash, and the writer must give back what it read.
#include "base/json_reader.h"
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

Status readJson(const JsonIn& in, Inner& v) {
  JsonFields f(in);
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

Status readJson(const JsonIn& in, Outer& v) {
  JsonFields f(in);
  f.field("b", v.B).field("u", v.U).field("s", v.S).field("list", v.List);
  f.field("blobs", v.Blobs).field("times", v.Times).field("fixed", v.Fixed).field("raw", v.Raw);
  return f.done();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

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
