/*
 * Shrinks a block to its whole pages and has the kernel fault them in with one madvise, whose
 * result is dropped because later writes work either way.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace tess {

namespace {

// Linux 5.14 and later; an older kernel answers EINVAL, which is ignored.
#ifndef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = 23;
#else
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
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

}  // namespace tess
