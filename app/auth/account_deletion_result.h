#pragma once

#include "account_deletion_status.h"

#include <QStringList>

namespace quorvantis::auth {

// The outcome of an account deletion; workspaceIds names the workspaces that block it (workspaceOwner only).
struct AccountDeletionResult {
    AccountDeletionStatus status = AccountDeletionStatus::failed;
    QStringList workspaceIds;

    bool operator==(const AccountDeletionResult&) const = default;
};

} // namespace quorvantis::auth
