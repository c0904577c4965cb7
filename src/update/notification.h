// The netmail answer to an update: "Notification of submit", stored as the
// next numbered message of the netmail directory.

#ifndef TESSLINE_UPDATE_NOTIFICATION_H_
#define TESSLINE_UPDATE_NOTIFICATION_H_

#include <memory>
#include <string_view>

#include "core/context.h"
#include "update/reply.h"

namespace tess {

class NotificationReply : public Reply {
 public:
  explicit NotificationReply(const Context& context);
  ~NotificationReply() override;

  void Start(const NetAddress& boss, std::string_view sysopName) override;
  void AddErrorBlock(std::string_view storedText, uint8_t kind,
                     ErrorSet errors, std::string_view hostLineText) override;
  void Finish(bool anyErrors) override;
  void Abandon() override;

 private:
  const Context& context_;
};

}  // namespace tess

#endif  // TESSLINE_UPDATE_NOTIFICATION_H_
