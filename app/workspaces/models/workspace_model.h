#pragma once

#include <QCborMap>
#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// The document workspaces/{id}: a shared vault whose texts are encrypted under its master key. The
// decrypted name and description are filled by the notifier and never stored.
struct WorkspaceModel {
    QString id;
    QString encryptedName;
    std::optional<QString> encryptedDescription;
    QString ownerId;
    QDateTime createdAt;
    std::optional<QString> inviteCodeHash;
    std::optional<QDateTime> inviteCodeExpiry;
    std::optional<QString> transportEncryptedWmk;
    qint64 wmkVersion = 1;
    qint64 memberCount = 1;
    qint64 bundleCount = 0;
    std::optional<QString> decryptedName;
    std::optional<QString> decryptedDescription;

    // A given value replaces the field; none keeps it.
    WorkspaceModel copyWith(std::optional<qint64> bundleCount = std::nullopt,
                            std::optional<QString> decryptedName = std::nullopt,
                            std::optional<QString> decryptedDescription = std::nullopt) const;

    bool operator==(const WorkspaceModel&) const = default;
};

// Absent or null keys take their defaults; a value of another kind fails with a type error, except the
// invite expiry, which only a timestamp sets.
WorkspaceModel workspaceFromMap(const QString& id, const QCborMap& data);
// The stored keys in their order, the optional ones only when set; never the decrypted texts.
QCborMap workspaceToMap(const WorkspaceModel& workspace);

} // namespace quorvantis::workspaces
