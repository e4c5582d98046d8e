#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::workspaces {

// The document workspaces/{id}/bundles/{bundleId}: one shared proof, its metadata encrypted under the
// master key of wmkVersion. Dates in milliseconds since the epoch.
struct WorkspaceBundleModel {
    QString bundleId;
    QString encryptedMetadata;
    QString authorUid;
    qint64 wmkVersion = 1;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    bool operator==(const WorkspaceBundleModel&) const = default;
};

// The dates follow millisecondsOf: a text or anything else but a date reads 0.
WorkspaceBundleModel workspaceBundleFromMap(const QCborMap& data);
QCborMap workspaceBundleToMap(const WorkspaceBundleModel& bundle);

} // namespace quorvantis::workspaces
