#pragma once

#include "proofs/pdf/pdf_translations.h"

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::proofs {

// "common.date_time" with date dd/MM/yyyy and time HH:mm:ss of value as it is given.
QString pdfDateAndTime(const QDateTime& value, const PdfTranslations& translations);
// pdfDateAndTime + " UTC" for a UTC value, else + " (UTC±hh:mm)".
QString pdfDateTime(const QDateTime& value, const PdfTranslations& translations);
// "UTC+02:00" for 120 minutes ahead, "UTC-03:30" for 210 behind, "UTC+00:00" for none.
QString pdfUtcOffset(int offsetMinutes);
// "-" for a missing or empty text, the text itself when it is no ISO 8601 date-time, else its date
// and time followed by " UTC" (a zone given) or by the device-local-time note (none given).
QString pdfDateFromText(const std::optional<QString>& text, const PdfTranslations& translations);
// The timestamp authority's time in UTC as dd/MM/yyyy HH:mm:ss UTC, or the text when it does not parse.
QString pdfUtcTimestamp(const QString& text);
// A number as it is, a text that parses as one, nothing for anything else.
std::optional<double> pdfNumber(const nlohmann::ordered_json& value);
// Six decimals + "°", or "-".
QString pdfCoordinate(const nlohmann::ordered_json& value);
// One decimal + " m", or "-"; for altitudes and GPS accuracies.
QString pdfAltitude(const nlohmann::ordered_json& value);

} // namespace quorvantis::proofs
