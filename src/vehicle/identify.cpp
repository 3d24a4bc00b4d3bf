#include "vehicle/document.h"

#include "base/text.h"

namespace kelmor::vehicle {

Identification Identify(std::string_view name) {
  const std::string lower = toLower(name);
  std::size_t dot = lower.rfind('.');
  std::size_t slash = lower.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  const std::string ext = lower.substr(dot + 1);
  const std::optional<vehicle::Kind> kind = ParseKind(ext);
  if (!kind) return {};
  // The name is compared whole: "carp." or "carp1." to "carp3." and the
  // extension, nothing in front (no folder) and nothing behind.
  if (lower == "carp." + ext) return {0, *kind, true};
  for (int level = 1; level <= 3; ++level) {
    if (lower == "carp" + std::to_string(level) + "." + ext) return {level, *kind, true};
  }
  return {};
}

}  // namespace kelmor::vehicle
