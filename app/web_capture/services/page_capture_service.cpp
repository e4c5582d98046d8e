/*
 * Resolves a page's host to its addresses within a time limit and stores its screenshot under a
 * file name that is still free. The two jobs are independent: a failed lookup is logged and gives
 * "N/A", whereas a failed save throws.
 */
#include "web_capture/services/page_capture_service.h"

#include "errors/app_exception.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QPromise>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace quorvantis::web_capture {

PageCaptureService::PageCaptureService(QString documentsFolder, Clock clock, Log log)
    : m_documentsFolder(std::move(documentsFolder))
    , m_clock(std::move(clock))
    , m_log(std::move(log)) {}

QCoro::Task<QString> PageCaptureService::resolveHost(QUrl address) {
    const QString host = address.host();
    if (host.isEmpty()) {
        co_return QStringLiteral("N/A");
    }
    // The lookup answers the context object; the timer aborts it, which leaves the promise without a result.
    auto promise = std::make_shared<QPromise<QHostInfo>>();
    // Lookup callback and timer both finish this one promise, whichever comes first, and the
    // coroutine waits on its future. Each lambda shares ownership of the promise.
    QFuture<QHostInfo> answer = promise->future();
    promise->start();
    QObject context;
    // The id is needed by the timer to abort this lookup. The answer arrives through the event
    // loop, so that has to be running.
    const int lookup = QHostInfo::lookupHost(host, &context, [promise](const QHostInfo& info) {
        promise->addResult(info);
        promise->finish();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &context, [promise, lookup] {
        QHostInfo::abortHostLookup(lookup);
        promise->finish();
    });
    limit.start(kDnsLookupTimeout);
    co_await answer;
    limit.stop();
    QString failure = QStringLiteral("no answer within 5 s");
    // No result means that the timer ended the wait, and the time-limit text above stands as the
    // reason.
    if (answer.resultCount() > 0) {
        const QHostInfo info = answer.result();
        QStringList addresses;
        for (const QHostAddress& found : info.addresses()) {
            addresses.append(found.toString());
        }
        // A lookup may succeed without giving an address, which counts as a failure here.
        if (info.error() == QHostInfo::NoError && !addresses.isEmpty()) {
            co_return addresses.join(QStringLiteral(", "));
        }
        failure = info.error() == QHostInfo::NoError ? QStringLiteral("no address") : info.errorString();
    }
    m_log(QStringLiteral("[WEB_CONSTAT] DNS lookup error for ") + address.toString() + QStringLiteral(": ") +
          failure);
    co_return QStringLiteral("N/A");
}

QString PageCaptureService::saveScreenshot(const QByteArray& png, const QString& host) const {
    // The outcome is not checked here; a folder that could not be made shows up when the file is
    // opened.
    QDir().mkpath(m_documentsFolder);
    const QString hostPart = screenshotHostPart(host);
    qint64 millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_clock().time_since_epoch()).count();
    QString path;
    // The number goes up after each try: if the name with 1700 exists, 1701 is tried next.
    do {
        path = QDir(m_documentsFolder)
                   .filePath(QStringLiteral("web_constat_screenshot_%1_%2.png").arg(millis++).arg(hostPart));
    } while (QFile::exists(path));
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit puts it in place, so a failed write leaves
    // no partial picture under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.flush() ||
        !file.commit()) {
        throw framework::AppException(file.errorString());
    }
    return path;
}

QString PageCaptureService::screenshotHostPart(const QString& host) {
    // toAce gives an empty text for a host it cannot convert; the host itself is then used, and
    // the replacement below still makes it ASCII.
    QString ascii = QString::fromLatin1(QUrl::toAce(host));
    if (ascii.isEmpty()) {
        ascii = host;
    }
    for (QChar& c : ascii) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                             c == QLatin1Char('_');
        if (!allowed) {
            c = QLatin1Char('_');
        }
    }
    return ascii.left(kMaxHostPartLength);
}

} // namespace quorvantis::web_capture
