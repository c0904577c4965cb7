#include "platform/memory.h"

namespace tess {

// Windows commits pages on the first touch as well, but offers no call
// that makes them present for writing; the faults stay.
void PreparePages(void* /*block*/, size_t /*size*/) {}

// The Windows heap keeps freed blocks for reuse on its own.
void KeepFreedMemory() {}

}  // namespace tess
