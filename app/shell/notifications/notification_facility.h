#pragma once

#include <QCoroTask>
#include <QString>

namespace quorvantis::shell {

// The platform's local notifications: initialise once, then show one notification per request.
class NotificationFacility {
public:
    virtual ~NotificationFacility() = default;

    // Throws when the platform offers no notifications.
    virtual QCoro::Task<> initialise() = 0;
    // Throws when the notification cannot be shown.
    virtual QCoro::Task<> show(QString title, QString body, QString channelName,
                               QString channelDescription) = 0;
};

} // namespace quorvantis::shell
