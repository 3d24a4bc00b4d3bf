// The format of a configuration document. Inside the program it is this
// enumeration; its name ("txt", "zrk", also the file extension) is met only
// where text goes in or out: file names, the JSON the program writes and
// reads back, and what a person reads.
#pragma once

#include "base/error.h"

#include <optional>
#include <string_view>

namespace kelmor {
class JsonWriter;
class JsonIn;
}  // namespace kelmor

namespace kelmor::vehicle {

// None stands where a name says nothing of a format (a file that is not a
// configuration, a row not filled in yet), as the empty name did; it sorts
// first and TXT before ZRK, as their names do.
enum class Kind {
  None,  // not a configuration; its name is empty
  TXT,   // the game's CARP text
  ZRK,   // the ZRK profile
};

// "txt", "zrk", or "" for None.
std::string_view KindName(Kind kind);
// The kind a name stands for, exactly "txt" or "zrk"; nothing for any other
// name, the empty one included.
std::optional<Kind> ParseKind(std::string_view name);

// In JSON a kind is its name. Reading takes back what writing gives, the
// empty name as None; any other name fails with "unknown format %q".
void writeJson(JsonWriter& w, Kind kind);
Status readJsonRecord(const JsonIn& in, Kind& kind);

}  // namespace kelmor::vehicle
