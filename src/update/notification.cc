// Placeholder until the netmail answer is written: answers nothing.
#include "update/notification.h"

namespace tess {

NotificationReply::NotificationReply(const Context& context)
    : context_(context) {}
NotificationReply::~NotificationReply() = default;
void NotificationReply::Start(const NetAddress&, std::string_view) {}
void NotificationReply::AddErrorBlock(std::string_view, uint8_t, ErrorSet,
                                      std::string_view) {}
void NotificationReply::Finish(bool) {}
void NotificationReply::Abandon() {}

}  // namespace tess
