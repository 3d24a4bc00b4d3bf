// A writer that keeps the bytes it is given and counts its calls.
#pragma once

#include "base/error.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kelmor::testsupport {

struct ByteSink {
  std::vector<std::uint8_t> bytes;  // everything written, in order
  int writes = 0;                   // calls of the writer

  // What was written, as text.
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }

  // The same type as the publisher's, the archive's, the charts' and the
  // PDF document's Writer.
  std::function<Status(std::span<const std::uint8_t>)> writer() {
    return [this](std::span<const std::uint8_t> b) -> Status {
      ++writes;
      bytes.insert(bytes.end(), b.begin(), b.end());
      return {};
    };
  }
};

}  // namespace kelmor::testsupport
