#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

namespace quorvantis::web_capture {

// What a captured page leaves besides its source: the DNS answer for its host and its screenshot file.
class PageCaptureService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Log = std::function<void(const QString&)>;

    static constexpr std::chrono::milliseconds kDnsLookupTimeout{5000};
    static constexpr qsizetype kMaxHostPartLength = 100;

    PageCaptureService(QString documentsFolder, Clock clock, Log log);

    // The addresses of the page's host in the order received, joined with ", "; "N/A" without a host or an
    // answer within the time limit. Never throws.
    QCoro::Task<QString> resolveHost(QUrl address);
    // Writes the PNG to "web_constat_screenshot_" + milliseconds + "_" + host part + ".png" in the
    // documents folder, flushed, and gives its full path; an AppException when it cannot be written. A
    // capture in the same millisecond of the same host gets the next free millisecond, so none is lost.
    QString saveScreenshot(const QByteArray& png, const QString& host) const;

    // The host as it may appear in a file name: ASCII (IDNA), each character outside [A-Za-z0-9_-]
    // replaced by "_", at most kMaxHostPartLength characters.
    static QString screenshotHostPart(const QString& host);

private:
    QString m_documentsFolder;
    Clock m_clock;
    Log m_log;
};

} // namespace quorvantis::web_capture
