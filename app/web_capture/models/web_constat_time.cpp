#include "web_capture/models/web_constat_time.h"

#include <QTimeZone>

namespace quorvantis::web_capture {

QString webConstatTimeText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseWebConstatTime(const QString& text) {
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // Without a zone Qt would read local time; the records only ever hold UTC with its suffix.
    if (!parsed.isValid() || parsed.timeSpec() == Qt::LocalTime) {
        return std::nullopt;
    }
    return parsed.toUTC();
}

} // namespace quorvantis::web_capture
