/*
 * Builds a text line from a store's raw writes.
 */
#include "msgarea/message_base.h"

#include "util/text.h"

namespace tess {

// Even empty or cut text gets its line end.
void MessageBase::AddTextLine(std::string_view text) {
  WriteText(CutText(text));
  WriteTextByte(kLineEnd);
}

}  // namespace tess
