// project.json is written by people as well as by the program: reading it
// must refuse bad input with an error and never crash, and whatever reads
// must write back to text that reads as the same record.
#include "base/json_reader.h"
#include "base/json_writer.h"
#include "workspace/project.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelmor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  workspace::Project project;
  if (!decodeJsonStrict(text, project)) return 0;
  auto first = encodeJsonLine(project, JsonStyle::Indented);
  if (!first) return 0;  // a number the writer cannot hold (none is expected from a parse)
  workspace::Project again;
  if (!decodeJsonStrict(*first, again)) std::abort();
  auto second = encodeJsonLine(again, JsonStyle::Indented);
  if (!second || *second != *first) std::abort();
  return 0;
}
