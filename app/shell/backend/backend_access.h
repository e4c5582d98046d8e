#pragma once

#include "shell/backend/app_check_token_source.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

namespace quorvantis::shell {

// The two things every call to the service's API needs: its origin and the App Check header value.
class BackendAccess {
public:
    static constexpr std::chrono::milliseconds kTokenTimeout{5000};

    explicit BackendAccess(AppCheckTokenSource& appCheck,
                           std::chrono::milliseconds tokenTimeout = kTokenTimeout);

    // The configured origin (or the default one) with its trailing "/" removed, so that appending a path
    // that starts with "/" never gives "//".
    static QString normaliseOrigin(const std::optional<QString>& configured);

    // Never fails outward: a failure leaves App Check off for the run.
    QCoro::Task<> activateAppCheck();
    // The token; an empty text when App Check took longer than the time-out; nothing when it is off or
    // the request failed.
    QCoro::Task<std::optional<QString>> getAppCheckToken();

    bool appCheckActivated() const { return m_activated; }

private:
    AppCheckTokenSource& m_appCheck;
    std::chrono::milliseconds m_tokenTimeout;
    bool m_activated = false;
};

} // namespace quorvantis::shell
