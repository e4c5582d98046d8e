#pragma once

#include "shell/notifications/notification_facility.h"

#include <QStringList>

namespace quorvantis::testing {

// Notifications the service asked for, by title.
class RecordingNotifications : public shell::NotificationFacility {
public:
    QCoro::Task<> initialise() override { co_return; }
    QCoro::Task<> show(QString title, QString, QString, QString) override {
        shown.append(title);
        co_return;
    }

    QStringList shown;
};

} // namespace quorvantis::testing
