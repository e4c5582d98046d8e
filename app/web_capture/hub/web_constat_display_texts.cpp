/*
 * Turns dates, remaining time, long values and exceptions into short display text, keeping no
 * state between calls.
 */
#include "web_capture/hub/web_constat_display_texts.h"

#include "errors/error_text_form.h"

#include <QLocale>

namespace quorvantis::web_capture {

namespace {
constexpr qsizetype kInlineValueLength = 80;
} // namespace

QString hubDateText(const QDateTime& time) {
    // The C locale keeps the digits ASCII whatever the interface language.
    return QLocale::c().toString(time.toLocalTime(), QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString draftCountdownText(std::chrono::milliseconds remaining) {
    // Time past the deadline counts as zero. The casts below drop fractions and hours do not wrap
    // at 24: 169,530,000 ms gives 47 hours and 2825 % 60 = 5 minutes.
    const auto left = std::max(remaining, std::chrono::milliseconds::zero());
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(left).count();
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count() % 60;
    if (hours > 0) {
        return QStringLiteral("%1h %2min").arg(hours).arg(minutes);
    }
    return QStringLiteral("%1min").arg(minutes);
}

QString shortenedValue(const QString& value) {
    // Exactly 80 units stay whole; 81 become 80 and the ellipsis.
    if (value.size() <= kInlineValueLength) {
        return value;
    }
    return value.left(kInlineValueLength) + QChar(0x2026);
}

QString detailErrorText(const std::exception& error) {
    return framework::errorTextForm(error).remove(QStringLiteral("Exception: "));
}

} // namespace quorvantis::web_capture
