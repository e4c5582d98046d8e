/*
 * Gives the notification service provider its default value, a null pointer, so a reader must
 * check for it.
 */
#include "shell/notifications/notification_providers.h"

namespace quorvantis::shell {

const framework::state::Provider<NotificationService*> notificationServiceProvider(
    "notificationServiceProvider", [](framework::state::Ref&) -> NotificationService* { return nullptr; },
    framework::state::Lifetime::keepAlive);

} // namespace quorvantis::shell
