#pragma once

#include <QCborMap>
#include <QString>

namespace quorvantis::vault {

// One cloud folder document users/{uid}/directories/{id} as read; the application never writes one.
struct DirectoryModel {
    QString id;
    // An encrypted string whose plain text is the JSON of one DirectoryMetadata; empty when absent.
    QString encryptedMetadata;

    // "id" from the field, else the document id; "parentId" (text) and "updatedAt" (integer) are checked
    // and not kept. A field of another kind fails with a type error.
    static DirectoryModel fromMap(const QCborMap& data, const QString& documentId);

    bool operator==(const DirectoryModel&) const = default;
};

} // namespace quorvantis::vault
