/*
 * Converts a shared proof's document to and from CBOR. The metadata passes through still
 * encrypted, and the dates change between store timestamps and plain milliseconds.
 */
#include "workspaces/models/workspace_bundle_model.h"

#include "vault/records/record_field_reader.h"
#include "workspaces/models/workspace_field_reader.h"

namespace quorvantis::workspaces {

using vault::RecordFieldReader;

WorkspaceBundleModel workspaceBundleFromMap(const QCborMap& data) {
    WorkspaceBundleModel bundle;
    bundle.bundleId = RecordFieldReader::text(data, "bundleId");
    bundle.encryptedMetadata = RecordFieldReader::text(data, "encryptedMetadata");
    bundle.authorUid = RecordFieldReader::text(data, "authorUid");
    // A document without a version is taken as encrypted under version 1.
    bundle.wmkVersion = RecordFieldReader::integer(data, "wmkVersion", 1);
    // The dates are read leniently: a missing or foreign value gives 0 instead of failing the
    // whole document.
    bundle.createdAt = millisecondsOf(data.value(QLatin1String("createdAt")));
    bundle.updatedAt = millisecondsOf(data.value(QLatin1String("updatedAt")));
    return bundle;
}

QCborMap workspaceBundleToMap(const WorkspaceBundleModel& bundle) {
    QCborMap map;
    map.insert(QStringLiteral("bundleId"), bundle.bundleId);
    map.insert(QStringLiteral("encryptedMetadata"), bundle.encryptedMetadata);
    map.insert(QStringLiteral("authorUid"), bundle.authorUid);
    map.insert(QStringLiteral("wmkVersion"), bundle.wmkVersion);
    // A date of 0 is written as a real timestamp at the epoch, so a date missing on reading
    // becomes present once written back.
    map.insert(QStringLiteral("createdAt"), timestampValueOfMilliseconds(bundle.createdAt));
    map.insert(QStringLiteral("updatedAt"), timestampValueOfMilliseconds(bundle.updatedAt));
    return map;
}

} // namespace quorvantis::workspaces
