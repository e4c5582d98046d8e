/*
 * Defines the keep-alive provider through which the rest of the program reaches
 * FileManagementNotifier.
 */
#include "vault/vault_providers.h"

namespace quorvantis::vault {

const framework::state::AsyncNotifierProvider<FileManagementNotifier>
    fileManagementProvider("fileManagementProvider", framework::state::Lifetime::keepAlive);

} // namespace quorvantis::vault
