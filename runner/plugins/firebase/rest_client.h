#pragma once

#include "rest_reply.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSet>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace quorvantis::runner::firebase {

// Calls the hosted REST interfaces; every call has its own time-out.
class RestClient {
public:
    // Ends every call in flight as cancelled and answers each later one so, without sending it. Its owner
    // calls this first when it goes away, while what the answers reach still exists: a reply the network
    // manager deletes unanswered would leave its caller suspended for good, holding all it holds.
    void close();

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    static constexpr int kDefaultTimeoutMs = 30000;

    QCoro::Task<RestReply> postJson(const QUrl& url, const QJsonObject& body, const Headers& headers = {},
                                    int timeoutMs = kDefaultTimeoutMs);
    QCoro::Task<RestReply> postForm(const QUrl& url, const QByteArray& form,
                                    int timeoutMs = kDefaultTimeoutMs);
    // Any verb ("GET", "PATCH", "DELETE", ...); an empty body sends none.
    QCoro::Task<RestReply> sendJson(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                    const Headers& headers, int timeoutMs = kDefaultTimeoutMs);

private:
    QCoro::Task<RestReply> send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                const QByteArray& contentType, const Headers& headers, int timeoutMs);

    QNetworkAccessManager m_network;
    QSet<QNetworkReply*> m_inFlight;
    bool m_closed = false;
};

} // namespace quorvantis::runner::firebase
