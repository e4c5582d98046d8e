#pragma once

#include <QCborMap>
#include <QString>
#include <optional>

namespace quorvantis::workspaces {

// The document workspaces/{id}/directories/{directoryId}: one folder of the shared vault, its metadata
// encrypted under the master key; updatedAt in milliseconds since the epoch.
struct WorkspaceDirectoryModel {
    QString id;
    // None at the top level.
    std::optional<QString> parentId;
    QString encryptedMetadata;
    qint64 updatedAt = 0;

    bool operator==(const WorkspaceDirectoryModel&) const = default;
};

// Without an "id" key the folder takes its document id.
WorkspaceDirectoryModel workspaceDirectoryFromMap(const QCborMap& data, const QString& documentId);
// "id", "parentId" (null at the top level), "encryptedMetadata", "updatedAt" as a timestamp.
QCborMap workspaceDirectoryToMap(const WorkspaceDirectoryModel& directory);

} // namespace quorvantis::workspaces
