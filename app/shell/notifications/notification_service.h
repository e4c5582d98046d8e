#pragma once

#include "shell/notifications/notification_facility.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace quorvantis::shell {

// Tells the user that a long operation has ended: a document (only while the application is in the
// background) or an anchoring (always). Off for the whole run when initialisation failed.
class NotificationService {
public:
    using Translate = std::function<QString(const QString& key, const QVariantMap& arguments)>;
    // True while the application is in the foreground, or before its state is known.
    using InForeground = std::function<bool()>;

    // How a notarisation ended: the failure notice says a draft was kept only when one was.
    enum class AnchoringOutcome { anchored, failedDraftKept, failedNothingKept };

    NotificationService(NotificationFacility& facility, Translate translate, InForeground inForeground);

    // Failures reach the caller, which logs them and goes on.
    QCoro::Task<> initNotificationService();
    // Never fails outward.
    QCoro::Task<> notifyDocumentResult(bool success, QString title);
    // Never fails outward: the caller does not wait for it.
    QCoro::Task<> notifyAnchoringResult(AnchoringOutcome outcome, QString proofTitle);

    bool notificationsReady() const { return m_ready; }

private:
    NotificationFacility& m_facility;
    Translate m_translate;
    InForeground m_inForeground;
    bool m_ready = false;
};

} // namespace quorvantis::shell
