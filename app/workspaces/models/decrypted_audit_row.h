#pragma once

#include <QDateTime>
#include <QString>

namespace quorvantis::workspaces {

// One row of the audit view: the action's decrypted text, empty when it did not decrypt.
struct DecryptedAuditRow {
    QString actorUid;
    QString text;
    bool isDecrypted = false;
    QDateTime timestamp;

    bool operator==(const DecryptedAuditRow&) const = default;
};

} // namespace quorvantis::workspaces
