#include "base/heap.h"

#include <malloc.h>

#include <mutex>

namespace kelmor {
namespace {

constexpr int trimThreshold = 128 << 20;  // free bytes at a heap's top before any go back
// Setting the trim threshold also turns off the allocator's own raising of
// the direct-mapping threshold, so it is fixed here instead; a long run's
// series (about 160 kB) must come from the heap, not from a fresh mapping.
constexpr int mmapThreshold = 16 << 20;

}  // namespace

void KeepFreedHeapMemory() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    (void)mallopt(M_TRIM_THRESHOLD, trimThreshold);
  });
}

}  // namespace kelmor
