#pragma once

#include "shell/notifications/notification_facility.h"

namespace quorvantis::shell {

// Desktop notifications over the session bus (org.freedesktop.Notifications). Without a notification
// daemon, initialisation fails.
class DesktopNotificationFacility : public NotificationFacility {
public:
    QCoro::Task<> initialise() override;
    QCoro::Task<> show(QString title, QString body, QString channelName, QString channelDescription) override;
};

} // namespace quorvantis::shell
