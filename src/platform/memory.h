// How the program's memory is had from the system.
//
// A fresh page costs a fault when it is first written; on a virtual
// machine a fault is dear, and the first touch of a page can cost more
// again.  PreparePages makes the whole pages of a block about to be filled
// at once (the buffer a file of megabytes is read into) present in one
// call.  KeepFreedMemory keeps what the run frees for what it allocates
// next, instead of handing it back to the system and asking for fresh
// pages again.  Neither changes a byte the program sees; both may do
// nothing at all (another system, another C library, an older kernel):
// they are hints, never conditions.

#ifndef TESSLINE_PLATFORM_MEMORY_H_
#define TESSLINE_PLATFORM_MEMORY_H_

#include <cstddef>

namespace tess {

// Blocks smaller than this are left to the faults: the call would cost
// more than it saves.
inline constexpr size_t kPreparedBlockMinimum = 256 * 1024;

// Makes the pages that lie wholly inside [block, block + size) present
// and writable, for a block the caller is about to write in full.
void PreparePages(void* block, size_t size);

// Called once, before the run allocates: blocks of any size a run uses
// come from, and go back to, the process's own heap.  A run is short; the
// memory goes back to the system when it ends.
void KeepFreedMemory();

}  // namespace tess

#endif  // TESSLINE_PLATFORM_MEMORY_H_
