#pragma once

#include "rest_reply.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace quorvantis::runner::firebase {

// Calls the hosted REST interfaces; every call has its own time-out.
class RestClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    static constexpr int kDefaultTimeoutMs = 30000;

    QCoro::Task<RestReply> postJson(const QUrl& url, const QJsonObject& body, const Headers& headers = {},
                                    int timeoutMs = kDefaultTimeoutMs);
    QCoro::Task<RestReply> postForm(const QUrl& url, const QByteArray& form,
                                    int timeoutMs = kDefaultTimeoutMs);
    // Any verb ("GET", "PATCH", "DELETE", ...); an empty body sends none.
    QCoro::Task<RestReply> sendJson(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                    const Headers& headers, int timeoutMs = kDefaultTimeoutMs);
    // Ends every call in flight as a cancelled transfer and answers later ones so at once. Its owner calls
    // it before its own state goes: a call whose reply never finished would stay suspended for good, its
    // reply and every frame awaiting it never freed, and the callers resume now, while the owner exists.
    void close();

private:
    QCoro::Task<RestReply> send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                const QByteArray& contentType, const Headers& headers, int timeoutMs);

    QNetworkAccessManager m_network;
    bool m_closed = false;
};

} // namespace quorvantis::runner::firebase
