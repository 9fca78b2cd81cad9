/*
 * The empty body leaves its parameters unnamed, so a request returns at once without any effect.
 */
#include "core/Notifications/LocalPushNotification.h"

namespace LMCore {

void LocalPushNotification::CreateLocalPushNotification(std::int64_t, std::string_view, std::string_view,
                                                        int) {}

}  // namespace LMCore
