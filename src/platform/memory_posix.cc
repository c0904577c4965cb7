#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

// The tuning of the GNU C library's allocator (<unistd.h> has told which
// C library this is); other C libraries keep their own ways.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tess {

namespace {

// Linux 5.14 and later; an older kernel answers EINVAL, which is ignored.
#ifndef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = 23;
#else
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#endif

#if defined(__GLIBC__)
// The largest block the allocator will take from its heap rather than map
// on its own (its upper limit on 64-bit systems).  A list or nodelist is a
// few megabytes; a larger block is mapped and unmapped as before.
constexpr int kHeapBlockLimit = 32 << 20;
// Free memory at the top of the heap beyond this goes back to the system
// while the run goes on; below it, it waits for the next allocation.
constexpr int kKeptFreeMemory = 256 << 20;
#endif

}  // namespace

void PreparePages(void* block, size_t size) {
  if (size < kPreparedBlockMinimum) return;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const auto pageSize = static_cast<uintptr_t>(page);
  const auto start = reinterpret_cast<uintptr_t>(block);
  // Start rounds up and end rounds down: with 4096-byte pages, 300000 bytes at 5000 give 8192 to
  // 303104.
  const uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
  const uintptr_t end = (start + size) / pageSize * pageSize;
  if (end <= first) return;
  static_cast<void>(
      madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite));
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // Without these the allocator maps each block of megabytes afresh and
  // unmaps it when freed, so that every list read after another pays for
  // its pages again.
  static_cast<void>(mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit));
  static_cast<void>(mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory));
#endif
}

}  // namespace tess
