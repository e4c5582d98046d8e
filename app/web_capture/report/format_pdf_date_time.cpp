#include "web_capture/report/format_pdf_date_time.h"

namespace quorvantis::web_capture {

QString formatPdfDateTime(const QDateTime& moment) {
    // The C locale keeps the digits Latin whatever the interface language.
    return QLocale::c().toString(moment.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

} // namespace quorvantis::web_capture
