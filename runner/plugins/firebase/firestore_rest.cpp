/*
 * Turns each document-store operation into one HTTP request, and its reply into JSON, a number or
 * a HostedError. The operation builds its body, urlOf adds the encoded path and the operation's
 * suffix, and send attaches the token and awaits the client. The operation then judges the reply
 * itself and hands a rejected one to errorOf. The client is held by reference, so it must outlive
 * this object and its running tasks.
 */
#include "firestore_rest.h"

#include "firestore_path.h"
#include "hosted_error.h"
#include "rest_json.h"

#include <QJsonDocument>
#include <cmath>

namespace quorvantis::runner::firebase {

FirestoreRest::FirestoreRest(RestClient& rest, const HostedOptions& options, QString idToken)
    : m_rest(rest)
    , m_options(options)
    , m_idToken(std::move(idToken)) {}

QString FirestoreRest::rootOf(const HostedOptions& options) {
    return QStringLiteral("projects/") + options.projectId + QStringLiteral("/databases/(default)/documents");
}

// Joins the ids without percent-encoding, unlike urlOf, because this is a resource name and not
// part of a URL.
QString FirestoreRest::nameOf(const QStringList& segments) const {
    return segments.isEmpty() ? root() : root() + QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

// The suffix follows the last path element without a slash, so no segments and ":commit" end in
// "documents:commit".
QUrl FirestoreRest::urlOf(const QStringList& segments, const QString& suffix) const {
    QString path = QStringLiteral("/v1/projects/") + FirestorePath::urlPath({m_options.projectId}) +
                   QStringLiteral("/databases/(default)/documents");
    if (!segments.isEmpty()) {
        path += QLatin1Char('/') + FirestorePath::urlPath(segments);
    }
    return m_options.endpoint(m_options.firestoreUrl, path + suffix);
}

QCoro::Task<RestReply> FirestoreRest::send(QByteArray verb, QUrl url, QJsonObject body) {
    RestClient::Headers headers;
    if (!m_idToken.isEmpty()) {
        headers.append({"Authorization", "Bearer " + m_idToken.toUtf8()});
    }
    // An empty object means no payload at all rather than "{}"; getDocument relies on this for its
    // GET.
    const QByteArray payload = body.isEmpty() ? QByteArray() : RestJson::serialize(QJsonDocument(body));
    co_return co_await m_rest.sendJson(verb, url, payload, headers);
}

// Expects a reply the caller has already rejected. The timeout is tested first so that it keeps
// its own code even if the reply also counts as a transport failure.
HostedError FirestoreRest::errorOf(const RestReply& reply) {
    if (reply.timedOut) {
        return {QStringLiteral("deadline-exceeded"),
                QStringLiteral("The document store did not answer in time.")};
    }
    if (reply.transportFailed()) {
        return {QStringLiteral("unavailable"),
                QStringLiteral("The document store cannot be reached: ") + reply.errorText};
    }
    const QJsonObject error = reply.body.value(QStringLiteral("error")).toObject();
    const QString status = error.value(QStringLiteral("status")).toString();
    if (!status.isEmpty()) {
        // The store's status names become the module's codes by spelling alone: "NOT_FOUND" turns
        // into "not-found", which getDocument compares against.
        return {status.toLower().replace(QLatin1Char('_'), QLatin1Char('-')),
                error.value(QStringLiteral("message")).toString()};
    }
    return {QStringLiteral("internal"), QStringLiteral("Unreadable answer of the document store (HTTP ") +
                                            QString::number(reply.status) + QStringLiteral(").")};
}

QCoro::Task<std::optional<QJsonObject>> FirestoreRest::getDocument(QStringList segments) {
    const RestReply reply = co_await send("GET", urlOf(segments), {});
    if (reply.succeeded()) {
        co_return reply.body;
    }
    const HostedError error = errorOf(reply);
    // Only a missing document becomes an empty result; other failures are thrown, so callers can
    // tell "absent" from "unreachable".
    if (error.code() == QLatin1String("not-found")) {
        co_return std::nullopt;
    }
    throw error;
}

QCoro::Task<QJsonObject> FirestoreRest::commit(QJsonArray writes) {
    const QJsonObject body{{QStringLiteral("writes"), writes}};
    const RestReply reply = co_await send("POST", urlOf({}, QStringLiteral(":commit")), body);
    if (!reply.succeeded()) {
        throw errorOf(reply);
    }
    co_return reply.body;
}

QCoro::Task<QJsonArray> FirestoreRest::runQuery(QStringList parent, QJsonObject structuredQuery) {
    const QJsonObject body{{QStringLiteral("structuredQuery"), structuredQuery}};
    const RestReply reply = co_await send("POST", urlOf(parent, QStringLiteral(":runQuery")), body);
    // The answer must be a JSON array. A 200 with another shape is also rejected, and without an
    // error status in its body it ends as "internal".
    if (reply.transportFailed() || reply.status != 200 || !reply.jsonArray) {
        throw errorOf(reply);
    }
    co_return reply.items;
}

QCoro::Task<qint64> FirestoreRest::count(QStringList parent, QJsonObject structuredQuery) {
    // The alias is the key under which the result appears in aggregateFields, so it must match the
    // "count" read back below.
    const QJsonObject aggregation{{QStringLiteral("count"), QJsonObject{}},
                                  {QStringLiteral("alias"), QStringLiteral("count")}};
    const QJsonObject body{{QStringLiteral("structuredAggregationQuery"),
                            QJsonObject{{QStringLiteral("structuredQuery"), structuredQuery},
                                        {QStringLiteral("aggregations"), QJsonArray{aggregation}}}}};
    const RestReply reply =
        co_await send("POST", urlOf(parent, QStringLiteral(":runAggregationQuery")), body);
    if (reply.transportFailed() || reply.status != 200 || !reply.jsonArray || reply.items.isEmpty()) {
        throw errorOf(reply);
    }
    const QJsonValue count = reply.items.first()
                                 .toObject()
                                 .value(QStringLiteral("result"))
                                 .toObject()
                                 .value(QStringLiteral("aggregateFields"))
                                 .toObject()
                                 .value(QStringLiteral("count"))
                                 .toObject()
                                 .value(QStringLiteral("integerValue"));
    bool ok = false;
    qint64 number = -1;
    if (count.isString()) {
        number = count.toString().toLongLong(&ok);
    } else if (count.isDouble()) {
        // Only a whole number a double holds exactly converts without undefined behaviour.
        const double value = count.toDouble();
        // 42.0 passes, 42.5 fails the trunc test, and 2^53 itself fails the bound because 2^53 + 1
        // would round to the same double.
        ok = value >= 0 && value < 9007199254740992.0 && std::trunc(value) == value;
        number = ok ? static_cast<qint64>(value) : -1;
    }
    // A text such as "-5" parses with ok set, so the sign needs its own test here.
    if (!ok || number < 0) {
        throw HostedError(QStringLiteral("internal"),
                          QStringLiteral("Malformed count from the document store."));
    }
    co_return number;
}

} // namespace quorvantis::runner::firebase
