#include "rest_client.h"

#include "rest_json.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace quorvantis::runner::firebase {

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
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb, body));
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
    co_await reply.get();
    timer.stop();

    RestReply result;
    result.timedOut = *timedOut;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.networkError = reply->error();
    result.errorText = reply->errorString();
    const QJsonDocument document = RestJson::parse(reply->readAll());
    result.jsonBody = document.isObject();
    result.body = document.object();
    result.jsonArray = document.isArray();
    result.items = document.array();
    co_return result;
}

} // namespace quorvantis::runner::firebase
