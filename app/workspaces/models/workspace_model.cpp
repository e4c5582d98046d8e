/*
 * Converts a workspace's document to and from CBOR and makes changed copies of the model in
 * memory. The stored map carries only the encrypted name and description. The decrypted ones are
 * set through copyWith and exist in the model alone, so they are lost when a workspace is written
 * and read again.
 */
#include "workspaces/models/workspace_model.h"

#include "vault/records/record_field_reader.h"
#include "workspaces/models/workspace_field_reader.h"

namespace quorvantis::workspaces {

using vault::RecordFieldReader;

// An argument left empty keeps the current value. A decrypted text can therefore be replaced, even
// by an empty one, but not reset to unset through this method.
WorkspaceModel WorkspaceModel::copyWith(std::optional<qint64> newBundleCount,
                                        std::optional<QString> newDecryptedName,
                                        std::optional<QString> newDecryptedDescription) const {
    WorkspaceModel copy = *this;
    // A given 0 is a value like any other and sets the count to 0; only an empty argument keeps
    // the old count.
    copy.bundleCount = newBundleCount.value_or(bundleCount);
    if (newDecryptedName) {
        copy.decryptedName = std::move(newDecryptedName);
    }
    if (newDecryptedDescription) {
        copy.decryptedDescription = std::move(newDecryptedDescription);
    }
    return copy;
}

// The decrypted fields are not filled here: the caller gets a model holding only what the document
// stores.
WorkspaceModel workspaceFromMap(const QString& id, const QCborMap& data) {
    WorkspaceModel workspace;
    workspace.id = id;
    workspace.encryptedName = RecordFieldReader::text(data, "encryptedName");
    workspace.encryptedDescription = RecordFieldReader::optionalText(data, "encryptedDescription");
    workspace.ownerId = RecordFieldReader::text(data, "ownerId");
    workspace.createdAt = WorkspaceFieldReader::date(data, "createdAt");
    workspace.inviteCodeHash = RecordFieldReader::optionalText(data, "inviteCodeHash");
    // An absent or malformed expiry both read as unset, unlike createdAt, which throws on a wrong
    // kind.
    workspace.inviteCodeExpiry = WorkspaceFieldReader::optionalDate(data, "inviteCodeExpiry");
    workspace.transportEncryptedWmk = RecordFieldReader::optionalText(data, "transportEncryptedWmk");
    workspace.wmkVersion = RecordFieldReader::integer(data, "wmkVersion", 1);
    // A document without a count is taken to have one member and no bundle.
    workspace.memberCount = RecordFieldReader::integer(data, "memberCount", 1);
    workspace.bundleCount = RecordFieldReader::integer(data, "bundleCount", 0);
    return workspace;
}

// Neither the id nor the decrypted name and description go into the map. Keep it so when adding
// fields: clear text written here would end up in the stored document.
QCborMap workspaceToMap(const WorkspaceModel& workspace) {
    QCborMap map;
    map.insert(QStringLiteral("encryptedName"), workspace.encryptedName);
    if (workspace.encryptedDescription) {
        map.insert(QStringLiteral("encryptedDescription"), *workspace.encryptedDescription);
    }
    map.insert(QStringLiteral("ownerId"), workspace.ownerId);
    map.insert(QStringLiteral("createdAt"), timestampValueOf(workspace.createdAt));
    // The three invite fields are tested one by one, so a workspace may be written with some of
    // them and not the others; nothing here ties them together.
    if (workspace.inviteCodeHash) {
        map.insert(QStringLiteral("inviteCodeHash"), *workspace.inviteCodeHash);
    }
    if (workspace.inviteCodeExpiry) {
        map.insert(QStringLiteral("inviteCodeExpiry"), timestampValueOf(*workspace.inviteCodeExpiry));
    }
    if (workspace.transportEncryptedWmk) {
        map.insert(QStringLiteral("transportEncryptedWmk"), *workspace.transportEncryptedWmk);
    }
    map.insert(QStringLiteral("wmkVersion"), workspace.wmkVersion);
    map.insert(QStringLiteral("memberCount"), workspace.memberCount);
    map.insert(QStringLiteral("bundleCount"), workspace.bundleCount);
    return map;
}

} // namespace quorvantis::workspaces
