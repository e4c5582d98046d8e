#include "network/http_client.h"

#include "network/http_error.h"
#include "network/url_policy.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace quorvantis::framework {

namespace {

// Connection, proxy and protocol breakdowns; Qt's other codes stand for HTTP statuses (400 is an "invalid
// operation"), which are answers.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

// The handlers below write into the call's own variables: none may run once the call is gone.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        reply->deleteLater();
    }
};

// Beyond this an announced length is not believed enough to be reserved up front.
constexpr qint64 kLargestReservation = qint64(1) << 30;
constexpr qint64 kLargeBody = qint64(4) << 20;
constexpr qint64 kSlice = qint64(256) << 10;

// The announced length of a large reply, when it is believable enough to be reserved up front.
std::optional<qint64> largeAnnouncedLength(const QNetworkReply& reply) {
    bool known = false;
    const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced >= kLargeBody && announced <= kLargestReservation) {
        return announced;
    }
    return std::nullopt;
}

// Moves at most one slice of what has arrived into the body, or through the request's reader. Taken a slice
// at a time as the reply comes, a reply of a hundred megabytes never holds this thread for long, also when
// tens of megabytes arrived while it was busy; a large announced length is reserved once (in small pages: a
// fault on a large one may wait for the kernel to compact memory, on this thread). A reader gets each slice
// from one buffer of a slice's size, which stays in the processor's cache.
class ArrivedBody {
public:
    explicit ArrivedBody(std::shared_ptr<HttpBodyReader> reader)
        : m_reader(std::move(reader)) {}

    void take(QNetworkReply& reply) {
        const qint64 available = std::min(reply.bytesAvailable(), kSlice);
        if (available <= 0) {
            return;
        }
        if (!m_started) {
            m_started = true;
            start(largeAnnouncedLength(reply));
        }
        if (m_reader) {
            const qint64 read = reply.read(m_slice.data(), available);
            if (read > 0) {
                m_reader->read(QByteArrayView(m_slice.constData(), read));
            }
            return;
        }
        const qsizetype filled = m_body.size();
        m_body.resize(filled + available);
        const qint64 read = reply.read(m_body.data() + filled, available);
        m_body.resize(filled + std::max<qint64>(read, 0));
    }
    QByteArray takeBody() { return std::move(m_body); }

private:
    void start(std::optional<qint64> announced) {
        if (m_reader) {
            m_slice.resize(kSlice);
            m_reader->expect(announced);
        } else if (announced) {
            m_body.reserve(*announced);
        }
    }

    std::shared_ptr<HttpBodyReader> m_reader;
    bool m_started = false;
    QByteArray m_body;
    QByteArray m_slice;
};

QString refusedMessage(const QUrl& url) {
    return QStringLiteral("Adresse refusée (HTTPS requis) : %1")
        .arg(url.toDisplayString(QUrl::RemoveUserInfo));
}

} // namespace

HttpClient::HttpClient() {
    // Redirects are followed only to addresses the same rule allows.
    m_manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    if (!isAllowedAddress(request.url)) {
        throw HttpError(HttpError::Kind::refusedAddress, refusedMessage(request.url));
    }
    QNetworkRequest networkRequest(request.url);
    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
        hasContentType = hasContentType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!request.body.isEmpty() && !hasContentType) {
        networkRequest.setRawHeader("Content-Type", "application/json");
    }
    if (request.inactivityLimit) {
        networkRequest.setTransferTimeout(int(request.inactivityLimit->count()));
    }
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        m_manager.sendCustomRequest(networkRequest, request.method, request.body));

    bool redirectRefused = false;
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(),
                     [raw = reply.get(), base = request.url, &redirectRefused](const QUrl& target) {
                         if (isAllowedAddress(base.resolved(target))) {
                             emit raw->redirectAllowed();
                         } else {
                             redirectRefused = true;
                             raw->abort();
                         }
                     });
    ArrivedBody body(request.bodyReader);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [raw = reply.get(), &body] { body.take(*raw); });
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [raw = reply.get(), &timedOut] {
        timedOut = true;
        raw->abort();
    });
    if (request.timeout) {
        deadline.start(*request.timeout);
    }

    co_await qCoro(reply.get()).waitForFinished();
    deadline.stop();

    if (timedOut) {
        throw HttpError(HttpError::Kind::timeout,
                        QStringLiteral("Délai d'attente dépassé pour %1")
                            .arg(request.url.toDisplayString(QUrl::RemoveUserInfo)));
    }
    if (redirectRefused) {
        throw HttpError(HttpError::Kind::refusedAddress, refusedMessage(request.url));
    }
    // Qt aborts a stalled transfer itself; nothing else here cancels a reply.
    if (request.inactivityLimit && (reply->error() == QNetworkReply::OperationCanceledError ||
                                    reply->error() == QNetworkReply::TimeoutError)) {
        throw HttpError(HttpError::Kind::timeout,
                        QStringLiteral("Aucune donnée échangée pendant %1 s avec %2")
                            .arg(double(request.inactivityLimit->count()) / 1000.0)
                            .arg(request.url.toDisplayString(QUrl::RemoveUserInfo)));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status alone is no answer: a connection or protocol failure after the headers means the body is
    // incomplete. HTTP error statuses are answers and come back as responses.
    if (!status.isValid() || isTransportFailure(reply->error())) {
        throw HttpError(HttpError::Kind::transport, reply->errorString());
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers.append({name, value});
    }
    while (reply->bytesAvailable() > 0) {
        body.take(*reply);
        if (reply->bytesAvailable() > 0) {
            // Other events run between two slices of what is left.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
    }
    response.body = body.takeBody();
    co_return response;
}

} // namespace quorvantis::framework
