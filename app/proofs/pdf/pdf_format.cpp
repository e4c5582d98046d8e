/*
 * Turns dates, offsets and JSON numbers into the texts printed in a document. Dates pass through
 * one ISO parser, and what it rejects is printed unchanged rather than dropped. Numbers pass
 * through pdfNumber, and what it rejects becomes a dash.
 */
#include "proofs/pdf/pdf_format.h"

#include <cstdlib>

namespace quorvantis::proofs {

namespace {

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    const QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value;
}

// The parser marks a text without a zone as local time, while "Z" or an offset such as "+02:00"
// gives another kind.
bool hasZone(const QDateTime& value) {
    return value.timeSpec() != Qt::LocalTime;
}

} // namespace

QString pdfDateAndTime(const QDateTime& value, const PdfTranslations& translations) {
    return translations.translate(QStringLiteral("common.date_time"),
                                  {{QStringLiteral("date"), value.toString(QStringLiteral("dd/MM/")) +
                                                                QString::number(value.date().year())},
                                   {QStringLiteral("time"), value.toString(QStringLiteral("HH:mm:ss"))}});
}

QString pdfDateTime(const QDateTime& value, const PdfTranslations& translations) {
    // The kind of time decides, not the offset: a local time on a machine at offset zero is shown
    // with "(UTC+00:00)".
    if (value.timeSpec() == Qt::UTC) {
        return pdfDateAndTime(value, translations) + QStringLiteral(" UTC");
    }
    // Qt gives the offset in seconds: 7200 becomes 120 minutes, then "UTC+02:00".
    return pdfDateAndTime(value, translations) + QStringLiteral(" (") +
           pdfUtcOffset(value.offsetFromUtc() / 60) + u')';
}

QString pdfUtcOffset(int offsetMinutes) {
    // The sign is taken off first, as division and remainder would each carry it. For -210, 210
    // gives 3 and 30, hence "UTC-03:30".
    const int magnitude = std::abs(offsetMinutes);
    return QStringLiteral("UTC") + (offsetMinutes < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
               .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString pdfDateFromText(const std::optional<QString>& text, const PdfTranslations& translations) {
    if (!text || text->isEmpty()) {
        return QStringLiteral("-");
    }
    const std::optional<QDateTime> value = parseIsoDateTime(*text);
    if (!value) {
        return *text;
    }
    // A known zone is converted: "2024-05-01T10:00:00+02:00" shows 08:00:00 UTC. Without one, the
    // time is printed as it stands with a note, because a conversion would apply this machine's
    // zone to a time from another device.
    if (hasZone(*value)) {
        return pdfDateAndTime(value->toUTC(), translations) + QStringLiteral(" UTC");
    }
    return pdfDateAndTime(*value, translations) + QStringLiteral(" (") +
           translations.translate(QStringLiteral("common.device_local_time")) + u')';
}

QString pdfUtcTimestamp(const QString& text) {
    const std::optional<QDateTime> value = parseIsoDateTime(text);
    if (!value) {
        return text;
    }
    const QDateTime utc = value->toUTC();
    // Day and year are both read after the conversion, so they change together:
    // "2024-01-01T00:30:00+01:00" gives 31/12/2023 23:30:00 UTC.
    return utc.toString(QStringLiteral("dd/MM/")) + QString::number(utc.date().year()) +
           utc.toString(QStringLiteral(" HH:mm:ss")) + QStringLiteral(" UTC");
}

std::optional<double> pdfNumber(const nlohmann::ordered_json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        bool ok = false;
        // The text must be a number as a whole, with a point for decimals whatever the system
        // locale: "48.5" is accepted, "48,5" and an empty text are not.
        const double number = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

QString pdfCoordinate(const nlohmann::ordered_json& value) {
    const std::optional<double> number = pdfNumber(value);
    // 48.8566 gives "48.856600°", with a decimal point in every document language.
    return number ? QString::number(*number, 'f', 6) + u'°' : QStringLiteral("-");
}

QString pdfAltitude(const nlohmann::ordered_json& value) {
    const std::optional<double> number = pdfNumber(value);
    return number ? QString::number(*number, 'f', 1) + QStringLiteral(" m") : QStringLiteral("-");
}

} // namespace quorvantis::proofs
