// Memory about to be filled at once, such as the buffer a file of
// megabytes is read into.
//
// A fresh page costs a fault when it is first written; on a virtual
// machine a fault is dear.  PreparePages makes the whole pages of a block
// present in one call instead.  It changes no byte the program sees and
// may do nothing at all (another system, an older kernel): it is a hint,
// never a condition.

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

}  // namespace tess

#endif  // TESSLINE_PLATFORM_MEMORY_H_
