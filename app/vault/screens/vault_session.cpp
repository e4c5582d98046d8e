/*
 * Emits changed() so that layouts sharing the state draw it again.
 */
#include "vault/screens/vault_session.h"

namespace quorvantis::vault {

void VaultSession::notify() {
    emit changed();
}

} // namespace quorvantis::vault

#include "moc_vault_session.cpp"
