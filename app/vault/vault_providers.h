#pragma once

#include "state/notifier_provider.h"
#include "vault/services/file_management_notifier.h"

namespace quorvantis::vault {

// The decrypted live view of the signed-in user's cloud backups and folders; made at the first read and
// kept for the run, rebuilt when the signed-in user changes and when invalidated.
extern const framework::state::AsyncNotifierProvider<FileManagementNotifier> fileManagementProvider;

} // namespace quorvantis::vault
