#pragma once

#include "account_deletion_result.h"
#include "network/http_client.h"
#include "shell/backend/backend_access.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace quorvantis::auth {

// Asks the service's backend to delete the signed-in user's account.
class AccountService {
public:
    using IdTokenSource = std::function<QCoro::Task<std::optional<QString>>()>;
    using Console = std::function<void(const QString&)>;

    // origin: the service's API origin without a trailing "/".
    AccountService(QString origin, IdTokenSource idToken, shell::BackendAccess& backend, Console console);

    // Never throws: anything but a deletion or the workspace-owner refusal is failed.
    QCoro::Task<AccountDeletionResult> deleteAccount();

private:
    QCoro::Task<AccountDeletionResult> requestDeletion(const QString& idToken);
    AccountDeletionResult judge(const framework::HttpResponse& response) const;

    QString m_origin;
    IdTokenSource m_idToken;
    shell::BackendAccess& m_backend;
    Console m_console;
    framework::HttpClient m_http;
};

} // namespace quorvantis::auth
