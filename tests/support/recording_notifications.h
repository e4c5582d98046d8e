#pragma once

#include "shell/notifications/notification_facility.h"

#include <QStringList>

namespace quorvantis::testing {

// Notifications the service asked for: their titles, and their texts in the same order.
class RecordingNotifications : public shell::NotificationFacility {
public:
    QCoro::Task<> initialise() override { co_return; }
    QCoro::Task<> show(QString title, QString body, QString, QString) override {
        shown.append(title);
        bodies.append(body);
        co_return;
    }

    QStringList shown;
    QStringList bodies;
};

} // namespace quorvantis::testing
