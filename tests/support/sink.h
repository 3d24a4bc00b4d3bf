// A writer that keeps what it is given and counts its calls; the chart,
// PDF and publisher writers are all this one type.
#pragma once

#include "base/publish.h"

#include <string>

namespace kelmor::testsupport {

struct Sink {
  std::string text;
  int calls = 0;
  Writer writer() {
    return [this](std::span<const std::uint8_t> b) -> Status {
      ++calls;
      text.append(reinterpret_cast<const char*>(b.data()), b.size());
      return {};
    };
  }
};

}  // namespace kelmor::testsupport
