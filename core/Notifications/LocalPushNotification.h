#pragma once
// Local notifications: the game schedules none, so this service accepts requests and drops them.
#include <cstdint>
#include <string_view>

namespace LMCore {

class LocalPushNotification {
public:
    // Would show `title` / `messageBody` after `inMilisecons`; `cancelKey` would name it for
    // cancelling. Schedules nothing.
    void CreateLocalPushNotification(std::int64_t inMilisecons, std::string_view title,
                                     std::string_view messageBody, int cancelKey);
};

}  // namespace LMCore
