#pragma once

#include "hosted_error.h"
#include "hosted_options.h"
#include "rest_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorvantis::runner::firebase {

// The document store's REST calls of one request: the caller's ID token as the bearer (none when nobody
// is signed in). Every failure throws HostedError with the store's code in lower case
// ("permission-denied", "not-found", "failed-precondition", ...); a store that cannot be reached gives
// "unavailable", one that does not answer in time "deadline-exceeded".
class FirestoreRest {
public:
    FirestoreRest(RestClient& rest, const HostedOptions& options, QString idToken);

    // "projects/{p}/databases/(default)/documents".
    static QString rootOf(const HostedOptions& options);
    QString root() const { return rootOf(m_options); }
    QString nameOf(const QStringList& segments) const;

    // The REST document, or nothing when it does not exist.
    QCoro::Task<std::optional<QJsonObject>> getDocument(QStringList segments);
    QCoro::Task<QJsonObject> commit(QJsonArray writes);
    // The ":runQuery" answer items under the parent document (the root when empty).
    QCoro::Task<QJsonArray> runQuery(QStringList parent, QJsonObject structuredQuery);
    QCoro::Task<qint64> count(QStringList parent, QJsonObject structuredQuery);

    static bool isUnreachable(const QString& code) {
        return code == QLatin1String("unavailable") || code == QLatin1String("deadline-exceeded");
    }

private:
    QUrl urlOf(const QStringList& segments, const QString& suffix = {}) const;
    QCoro::Task<RestReply> send(QByteArray verb, QUrl url, QJsonObject body);
    static HostedError errorOf(const RestReply& reply);

    RestClient& m_rest;
    HostedOptions m_options;
    QString m_idToken;
};

} // namespace quorvantis::runner::firebase
