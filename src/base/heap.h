// The C library allocator's handling of freed memory.
#pragma once

namespace kelmor {

// Keeps freed heap memory in the process for reuse instead of handing it
// back to the system whenever the free space at the top of a heap passes
// 128 kB (the allocator's default). A batch of benchmark jobs frees and
// allocates about the same memory for every job on every worker thread;
// handing it back (brk, madvise) and faulting it in again costs more than
// the jobs' own work on a virtual machine, and each madvise makes every
// core that runs the process flush its address translations, so the cost
// grows with the number of workers. After this call memory goes back only
// once 128 MiB lie free at the top of a heap, and blocks of 16 MiB or more
// still come straight from the system and go back at once. Process-wide and
// permanent; the first call sets it, later calls do nothing. So it belongs
// to the program entry (main, and the mains of the benchmarks), where it is
// seen; no library calls it.
void KeepFreedHeapMemory();

}  // namespace kelmor
