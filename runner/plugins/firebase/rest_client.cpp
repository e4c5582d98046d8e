/*
 * Sends HTTP requests through one network manager and turns each finished reply into a RestReply,
 * so HTTP and transport failures come back as data rather than exceptions. The public calls differ
 * only in verb, body and content type and meet in send. There each reply gets its own timer and is
 * registered in m_inFlight, where close finds it to abort it.
 */
#include "rest_client.h"

#include "rest_json.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace quorvantis::runner::firebase {

void RestClient::close() {
    // Set before the loop, so a caller that is resumed by an abort and tries another call is
    // answered as cancelled and adds nothing to the set.
    m_closed = true;
    // Each abort answers its caller at once, and an answer may end other calls: one at a time.
    while (!m_inFlight.isEmpty()) {
        QNetworkReply* reply = *m_inFlight.begin();
        // Taken out before the abort, since the abort can resume send and change the set; the
        // second removal there does nothing.
        m_inFlight.remove(reply);
        reply->abort();
    }
}

QCoro::Task<RestReply> RestClient::postJson(const QUrl& url, const QJsonObject& body, const Headers& headers,
                                            int timeoutMs) {
    co_return co_await send("POST", url, RestJson::serialize(QJsonDocument(body)), "application/json",
                            headers, timeoutMs);
}

QCoro::Task<RestReply> RestClient::postForm(const QUrl& url, const QByteArray& form, int timeoutMs) {
    // Named, not braced inside the co_await, which the compiler mishandles.
    const Headers noHeaders;
    co_return co_await send("POST", url, form, "application/x-www-form-urlencoded", noHeaders, timeoutMs);
}

QCoro::Task<RestReply> RestClient::sendJson(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                            const Headers& headers, int timeoutMs) {
    co_return co_await send(verb, url, body, "application/json", headers, timeoutMs);
}

QCoro::Task<RestReply> RestClient::send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                                        const QByteArray& contentType, const Headers& headers,
                                        int timeoutMs) {
    if (m_closed) {
        RestReply cancelled;
        cancelled.networkError = QNetworkReply::OperationCanceledError;
        cancelled.errorText = QStringLiteral("The client is closed.");
        co_return cancelled;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // A redirect is not followed: its 3xx status reaches the caller, and the headers and body go
    // to no other address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // Deleted later: an abort (the time-out's or close's) resumes this call inside the reply's own abort,
    // which still uses the reply once the call has ended.
    const auto deleteLater = [](QNetworkReply* finished) {
        finished->deleteLater();
    };
    std::unique_ptr<QNetworkReply, decltype(deleteLater)> reply(
        m_network.sendCustomRequest(request, verb, body), deleteLater);
    // An abort by close and one by the timer leave the same network error on the reply; this flag
    // tells them apart.
    auto timedOut = std::make_shared<bool>(false);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply.get(), [timedOut, raw = QPointer(reply.get())] {
        *timedOut = true;
        if (raw) {
            raw->abort();
        }
    });
    timer.start(timeoutMs);
    // Registered before the call suspends, so that close can reach it during the wait.
    m_inFlight.insert(reply.get());
    co_await reply.get();
    m_inFlight.remove(reply.get());
    timer.stop();

    RestReply result;
    result.timedOut = *timedOut;
    // Without an HTTP response the attribute is unset and reads as 0, which transportFailed takes
    // as no exchange.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.networkError = reply->error();
    result.errorText = reply->errorString();
    // Parsed whatever the status, as error replies carry JSON too. An empty or malformed body
    // leaves both flags false and both containers empty.
    const QJsonDocument document = RestJson::parse(reply->readAll());
    result.jsonBody = document.isObject();
    result.body = document.object();
    result.jsonArray = document.isArray();
    result.items = document.array();
    co_return result;
}

} // namespace quorvantis::runner::firebase
