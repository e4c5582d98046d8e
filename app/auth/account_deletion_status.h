#pragma once

namespace quorvantis::auth {

// The backend's answer to an account deletion.
enum class AccountDeletionStatus { deleted, workspaceOwner, failed };

} // namespace quorvantis::auth
