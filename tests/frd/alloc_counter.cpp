/*
 * Replaces every global operator new and delete in the test binary with malloc-based versions that
 * add the usable size of each block to a shared byte counter and keep a running peak. AllocPeak
 * records the counter at construction and resets the peak to it, so Bytes() reports the highest
 * rise above that point. Every allocating form goes through counted and every freeing form goes
 * through release.
 */
#include "frd/alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};

// Counts malloc_usable_size, which can be larger than the requested size, and release subtracts
// that same figure, so the counts match. A failed compare_exchange_weak reloads top, and the loop
// stops once the peak is at least now.
void* counted(void* p) {
  if (p == nullptr) return nullptr;
  const auto n = static_cast<std::int64_t>(malloc_usable_size(p));
  const std::int64_t now = held.fetch_add(n) + n;
  std::int64_t top = peak.load();
  while (now > top && !peak.compare_exchange_weak(top, now)) {
  }
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  held.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
  std::free(p);
}

void* allocate(std::size_t size) {
  // A zero-byte request is raised to one byte, so even an empty new gets its own non-null block.
  void* p = counted(std::malloc(size == 0 ? 1 : size));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc is given a size that is a multiple of the alignment, for example 10 bytes at
  // alignment 64 becomes 64, and a zero size becomes one alignment unit.
  const std::size_t rounded = (size + a - 1) / a * a;
  void* p = counted(std::aligned_alloc(a, rounded == 0 ? a : rounded));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace kelmor::frd {

// Setting the peak to the bytes held now drops any earlier peak, so a measurement covers only what
// happens after construction.
AllocPeak::AllocPeak() : start_(held.load()) { peak.store(start_); }

std::int64_t AllocPeak::Bytes() const { return peak.load() - start_; }

}  // namespace kelmor::frd

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms return nullptr on failure instead of throwing std::bad_alloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
// Every delete form ends in release; the size and alignment arguments are not needed, because the
// counted size is read back from the pointer itself.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
