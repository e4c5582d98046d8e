#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quorvantis::web_capture {

// "dd/MM/yyyy HH:mm:ss" of the moment in the machine's time zone, with no zone suffix.
QString formatPdfDateTime(const QDateTime& moment);

} // namespace quorvantis::web_capture
