#pragma once

#include "shell/notifications/notification_service.h"
#include "state/provider.h"

namespace quorvantis::shell {

// The notification service made at start-up; the root scope gives it. Without that override there is
// none, and nothing is notified.
extern const framework::state::Provider<NotificationService*> notificationServiceProvider;

} // namespace quorvantis::shell
