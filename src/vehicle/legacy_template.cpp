#include "vehicle/templates.h"

#include "formats/carp/values.h"
#include "vehicle/record_layout.h"

#include <fmt/format.h>

namespace kelmor::vehicle {

Result<Document> EmptyLegacy() {
  std::string text;
  for (const RecordLayout& row : RecordLayouts()) {
    text += fmt::format("{} ({})\r\n", row.blankLabel, row.record);
    text += carp::Format(row.blankDefaults);
    text += "\r\n";
  }
  return Document(TRY(carp::Parse(text)));
}

}  // namespace kelmor::vehicle
