/*
 * Refuses malformed ids and paths by throwing, and returns a good path unchanged so that callers
 * can use the check inside an expression. Both path checks split first, test every id, and only
 * then look at the number of ids.
 */
#include "hosted/documents/document_path.h"

#include "hosted/hosted_service_error.h"

namespace quorvantis::framework::documents {

namespace {

constexpr qsizetype kMaxIdBytes = 1500;

[[noreturn]] void refuse(const QString& why) {
    throw HostedServiceError(QStringLiteral("invalid-argument"), why);
}

} // namespace

void DocumentPath::checkId(const QString& id) {
    // The limit counts UTF-8 bytes, not characters: an "é" takes two of the 1500.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..") ||
        id.contains(QLatin1Char('/')) || id.toUtf8().size() > kMaxIdBytes) {
        refuse(QStringLiteral("Invalid document or collection id: \"") + id.left(64) + QStringLiteral("\"."));
    }
}

QStringList DocumentPath::checkedSegments(const QString& path) {
    // Empty parts are kept, so "users//a", a leading or trailing slash and an empty path all fail
    // in checkId.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& id : segments) {
        checkId(id);
    }
    return segments;
}

QString DocumentPath::checkedDocument(const QString& path) {
    // "users/u1" has two ids and passes; "users/u1/bundles" has three and is refused.
    if (checkedSegments(path).size() % 2 != 0) {
        refuse(QStringLiteral("Not a document path: \"") + path + QStringLiteral("\"."));
    }
    return path;
}

QString DocumentPath::checkedCollection(const QString& path) {
    if (checkedSegments(path).size() % 2 != 1) {
        refuse(QStringLiteral("Not a collection path: \"") + path + QStringLiteral("\"."));
    }
    return path;
}

} // namespace quorvantis::framework::documents
