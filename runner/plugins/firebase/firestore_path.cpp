/*
 * Splits slash-separated paths into ids and throws unless the total size, each id and the number
 * of ids are acceptable. Both public splitters go through segmentsOf, which does the shared
 * checks, and add only their own parity test. urlPath checks nothing, so it expects ids that have
 * already passed.
 */
#include "firestore_path.h"

#include "hosted_error.h"

#include <QUrl>

namespace quorvantis::runner::firebase {

namespace {

[[noreturn]] void refuse(const QString& why, const QString& what) {
    throw HostedError(QStringLiteral("invalid-argument"),
                      why + QStringLiteral(": \"") + what + QStringLiteral("\"."));
}

} // namespace

void FirestorePath::validateId(const QString& id) {
    if (id.isEmpty()) {
        refuse(QStringLiteral("Invalid path, an id is empty"), id);
    }
    if (id == QLatin1String(".") || id == QLatin1String("..")) {
        refuse(QStringLiteral("Invalid id"), id);
    }
    if (id.contains(QLatin1Char('/'))) {
        refuse(QStringLiteral("Invalid id, it contains \"/\""), id);
    }
    // The limit counts UTF-8 bytes, not QString's UTF-16 units: 800 letters "é" make 1600 bytes
    // and are refused.
    if (id.toUtf8().size() > kMaxIdBytes) {
        refuse(QStringLiteral("Invalid id, longer than 1500 bytes"), id.left(32));
    }
}

QStringList FirestorePath::segmentsOf(const QString& path) {
    if (path.toUtf8().size() > kMaxPathBytes) {
        refuse(QStringLiteral("Invalid path, longer than 6144 bytes"), path.left(32));
    }
    // split keeps empty parts, so "", "/users" and "users//u1" all yield an empty id, which
    // validateId refuses.
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& id : segments) {
        validateId(id);
    }
    return segments;
}

QStringList FirestorePath::documentSegments(const QString& path) {
    QStringList segments = segmentsOf(path);
    if (segments.size() % 2 != 0) {
        refuse(QStringLiteral("Not a document path"), path);
    }
    return segments;
}

QStringList FirestorePath::collectionSegments(const QString& path) {
    QStringList segments = segmentsOf(path);
    if (segments.size() % 2 != 1) {
        refuse(QStringLiteral("Not a collection path"), path);
    }
    return segments;
}

QString FirestorePath::urlPath(const QStringList& segments) {
    QStringList encoded;
    for (const QString& id : segments) {
        // Encoding before joining keeps the separators literal while reserved characters inside an
        // id are escaped: "a?b" becomes "a%3Fb".
        encoded.append(QString::fromLatin1(QUrl::toPercentEncoding(id)));
    }
    return encoded.join(QLatin1Char('/'));
}

} // namespace quorvantis::runner::firebase
