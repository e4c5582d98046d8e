/*
 * Builds the stored map of an invite from its separate values, with the expiry turned into a store
 * timestamp.
 */
#include "workspaces/models/workspace_invite.h"

#include "workspaces/models/workspace_field_reader.h"

namespace quorvantis::workspaces {

// Three of the parameters are texts of one type, so the compiler won't notice a swap: the creator
// comes first, the workspace id last.
QCborMap workspaceInviteToMap(const QString& createdBy, const QDateTime& expiry,
                              const QString& transportEncryptedWmk, qint64 wmkVersion,
                              const QString& workspaceId) {
    QCborMap map;
    map.insert(QStringLiteral("workspaceId"), workspaceId);
    map.insert(QStringLiteral("transportEncryptedWmk"), transportEncryptedWmk);
    map.insert(QStringLiteral("wmkVersion"), wmkVersion);
    map.insert(QStringLiteral("expiry"), timestampValueOf(expiry));
    map.insert(QStringLiteral("createdBy"), createdBy);
    return map;
}

} // namespace quorvantis::workspaces
