#pragma once

#include "network/http_client.h"
#include "shell/backend/backend_access.h"
#include "shell/support/support_report.h"
#include "shell/support/support_submit_result.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace quorvantis::shell {

// Posts a signed-in user's support report to the service's backend.
class SupportService {
public:
    using IdTokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
    using Console = std::function<void(const QString&)>;

    // origin: the service's API origin without a trailing "/".
    SupportService(QString origin, IdTokenSource idToken, BackendAccess& backend, Console console);

    // Never throws: nobody signed in, an unreachable service and any status but 201, 400 and 429 are
    // failed.
    QCoro::Task<SupportSubmitResult> submitSupportReport(SupportReport report);

private:
    QCoro::Task<SupportSubmitResult> post(SupportReport report, QString idToken);

    QString m_origin;
    IdTokenSource m_idToken;
    BackendAccess& m_backend;
    Console m_console;
    framework::HttpClient m_http;
};

} // namespace quorvantis::shell
