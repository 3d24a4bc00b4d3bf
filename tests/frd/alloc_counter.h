// Counts the bytes held through operator new in this test binary, so a test
// can measure the peak memory of one call. Counting allocations (instead of
// reading the process's resident size) also sees reservations that are never
// touched, and works the same under AddressSanitizer.
#pragma once

#include <cstdint>

namespace kelmor::frd {

// Peak of the bytes held through operator new since construction, above
// what was held at construction.
class AllocPeak {
 public:
  AllocPeak();
  std::int64_t Bytes() const;  // the peak so far

 private:
  std::int64_t start_;
};

}  // namespace kelmor::frd
