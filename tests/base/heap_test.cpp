#include "base/heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace kelmor {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizerHeap = true;  // the sanitizers bring their own allocator
#else
constexpr bool sanitizerHeap = false;
#endif

// A block of a few MiB comes from the heap instead of a mapping of its own,
// and freeing it leaves the heap as large as it was.
TEST(KeepFreedHeapMemory, BlocksStayInTheHeapAfterFree) {
  if (sanitizerHeap) GTEST_SKIP() << "the sanitizer's allocator ignores these settings";
  KeepFreedHeapMemory();
  KeepFreedHeapMemory();  // a second call changes nothing

  const std::size_t size = 4 << 20;
  const struct mallinfo2 before = mallinfo2();
  void* block = std::malloc(size);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, size);
  const struct mallinfo2 held = mallinfo2();
  EXPECT_EQ(held.hblkhd, before.hblkhd);  // no mapping of its own
  EXPECT_GE(held.arena, before.arena + size);
  std::free(block);
  const struct mallinfo2 after = mallinfo2();
  EXPECT_EQ(after.arena, held.arena);  // nothing handed back
}

}  // namespace
}  // namespace kelmor
