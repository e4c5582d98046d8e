#pragma once

#include <QString>
#include <QStringList>

namespace quorvantis::runner::firebase {

// Document and collection paths as the module gives them ("users/u1/bundles/abc"), checked before they
// reach a URL or a request body: no empty id, no "." or "..", ids of at most 1500 UTF-8 bytes, the whole
// path at most 6144 bytes, and the right parity (a document path has an even number of ids).
class FirestorePath {
public:
    static constexpr qsizetype kMaxIdBytes = 1500;
    static constexpr qsizetype kMaxPathBytes = 6144;

    // The ids of a valid path; throws HostedError "invalid-argument" otherwise.
    static QStringList documentSegments(const QString& path);
    static QStringList collectionSegments(const QString& path);
    static void validateId(const QString& id);

    // The ids percent-encoded one by one and joined by "/".
    static QString urlPath(const QStringList& segments);

private:
    static QStringList segmentsOf(const QString& path);
};

} // namespace quorvantis::runner::firebase
