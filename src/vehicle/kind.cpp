#include "vehicle/kind.h"

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/quote.h"

#include <fmt/format.h>

#include <string>

namespace kelmor::vehicle {

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::TXT: return "txt";
    case Kind::ZRK: return "zrk";
    case Kind::None: break;
  }
  return "";
}

std::optional<Kind> ParseKind(std::string_view name) {
  if (name == "txt") return Kind::TXT;
  if (name == "zrk") return Kind::ZRK;
  return std::nullopt;
}

void writeJson(JsonWriter& w, Kind kind) { w.value(KindName(kind)); }

Status readJsonRecord(const JsonIn& in, Kind& kind) {
  std::string name;
  TRY(decodeJson(in, name));
  if (name.empty()) {
    kind = Kind::None;
    return {};
  }
  std::optional<Kind> known = ParseKind(name);
  if (!known) {
    // Straight from the text the scan is given up: the tree, read next,
    // gives the error with the place of the name.
    if (JsonScanner* s = in.scanner()) s->fail();
    return fail(in.valueError(fmt::format("unknown format {}", quote(name))));
  }
  kind = *known;
  return {};
}

}  // namespace kelmor::vehicle
