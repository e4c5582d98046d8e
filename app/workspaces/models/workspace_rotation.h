#pragma once

#include <QCborMap>
#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// The document workspaces/{id}/rotations/{toVersion}: the key of toVersion wrapped under the key of
// fromVersion, and, when the writer added it, the key of fromVersion wrapped under the new one, so a
// holder of the newer key can still open what was written before.
struct WorkspaceRotation {
    qint64 fromVersion = 0;
    qint64 toVersion = 0;
    QString encryptedWmk;
    std::optional<QString> previousEncryptedWmk;

    bool operator==(const WorkspaceRotation&) const = default;
};

WorkspaceRotation workspaceRotationFromMap(const QCborMap& data);
// "fromVersion", "toVersion", "encryptedWmk", then "previousEncryptedWmk" when set.
QCborMap workspaceRotationToMap(const WorkspaceRotation& rotation);

} // namespace quorvantis::workspaces
