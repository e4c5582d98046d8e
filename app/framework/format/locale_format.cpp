/*
 * Formats numbers, currencies, dates and plurals through ICU, converting between Qt and ICU
 * strings at the edges. Each formatter first settles on the requested locale or the fallback
 * through chosenLocale, then builds an ICU object for that one call. ICU reports failures in a
 * status code, which is turned into a FormatError before any text is returned.
 * formatDateTimeBySkeleton only derives a pattern and leaves the rest to formatDateTime.
 */
#include "format/locale_format.h"

#include "errors/format_error.h"

#include <QTimeZone>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace quorvantis::framework {

namespace {

icu::UnicodeString toIcu(const QString& text) {
    // Both libraries hold UTF-16, so the code units are copied without conversion; the length
    // counts units, not characters.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    // ICU's buffer need not end in a zero, so the length must be passed.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QString& name) {
    // Canonical form makes "pt-BR" and "pt_BR" the same locale, which the name comparison in
    // isAvailable relies on.
    return icu::Locale::createCanonical(name.toUtf8().constData());
}

// ICU knows zones by IANA name and fixed offsets as "GMT+hh:mm".
QByteArray icuZoneId(const QDateTime& dateTime) {
    switch (dateTime.timeSpec()) {
    case Qt::UTC:
        return "UTC";
    case Qt::OffsetFromUTC: {
        // An offset of -12600 seconds is -210 minutes and gives "GMT-03:30"; the sign is written
        // apart, so hours and minutes are taken from the absolute value.
        const int minutes = dateTime.offsetFromUtc() / 60;
        return QStringLiteral("GMT%1%2:%3")
            .arg(minutes < 0 ? QLatin1String("-") : QLatin1String("+"))
            .arg(std::abs(minutes) / 60, 2, 10, QChar(u'0'))
            .arg(std::abs(minutes) % 60, 2, 10, QChar(u'0'))
            .toLatin1();
    }
    case Qt::TimeZone:
    case Qt::LocalTime:
        break;
    }
    return dateTime.timeZone().id();
}

const QString& chosenLocale(const QString& locale, const QString& fallback) {
    // The fallback is used as given, without a check of its own.
    return LocaleFormat::isAvailable(locale) ? locale : fallback;
}

} // namespace

bool LocaleFormat::isAvailable(const QString& locale) {
    if (locale.isEmpty()) {
        return false;
    }
    const icu::Locale wanted = icuLocale(locale);
    if (wanted.isBogus()) {
        return false;
    }
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        // A match on the language alone is enough: a region without its own entry passes when its
        // bare language is listed.
        if (std::strcmp(available[i].getName(), wanted.getName()) == 0 ||
            std::strcmp(available[i].getName(), wanted.getLanguage()) == 0) {
            return true;
        }
    }
    return false;
}

QString LocaleFormat::formatNumber(double value, const QString& pattern, const QString& locale,
                                   const QString& fallbackLocale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale target = icuLocale(chosenLocale(locale, fallbackLocale));
    const icu::DecimalFormatSymbols symbols(target, status);
    icu::DecimalFormat format(toIcu(pattern), symbols, status);
    // ICU calls do nothing once status holds a failure, so this one check covers both the symbols
    // and the pattern.
    if (U_FAILURE(status)) {
        throw FormatError(QStringLiteral("Motif de nombre invalide : %1").arg(pattern));
    }
    // ICU's default rounds halves to the even neighbour, which would turn 0.25 into 0.2 under
    // "0.#".
    format.setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
    icu::UnicodeString text;
    format.format(value, text);
    return fromIcu(text);
}

QString LocaleFormat::formatCurrency(double amount, const QString& currency, const QString& locale,
                                     const QString& fallbackLocale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(icuLocale(chosenLocale(locale, fallbackLocale)), status));
    icu::UnicodeString code = toIcu(currency);
    // On failure there may be no format object, so it is touched only after this check.
    if (U_SUCCESS(status)) {
        // setCurrency reads a zero-terminated code, which getTerminatedBuffer guarantees; that
        // call may change the string, so code is not const.
        format->setCurrency(code.getTerminatedBuffer(), status);
    }
    if (U_FAILURE(status)) {
        throw FormatError(QStringLiteral("Devise invalide : %1").arg(currency));
    }
    format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    icu::UnicodeString text;
    format->format(amount, text);
    return fromIcu(text);
}

QString LocaleFormat::formatDateTimeBySkeleton(const QDateTime& dateTime, const QString& skeleton,
                                               const QString& locale, const QString& fallbackLocale) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(chosenLocale(locale, fallbackLocale)),
                                                      status));
    // The generator is used only if it was created; otherwise the empty pattern is never reached,
    // as the failed status throws below.
    const icu::UnicodeString pattern =
        U_SUCCESS(status) ? generator->getBestPattern(toIcu(skeleton), status) : icu::UnicodeString();
    if (U_FAILURE(status)) {
        throw FormatError(QStringLiteral("Squelette de date invalide : %1").arg(skeleton));
    }
    // The original locale and fallback are passed on, so the same choice is made again and the
    // words match the pattern's language.
    return formatDateTime(dateTime, fromIcu(pattern), locale, fallbackLocale);
}

QString LocaleFormat::formatPlural(const QString& message, const QString& name, qint64 count,
                                   const QString& locale, const QString& fallbackLocale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::MessageFormat format(toIcu(message), icuLocale(chosenLocale(locale, fallbackLocale)), status);
    // names and values are parallel arrays: entry 0 of one names entry 0 of the other, and the 1
    // passed to format is their length.
    const icu::UnicodeString names[] = {toIcu(name)};
    const icu::Formattable values[] = {icu::Formattable(int64_t(count))};
    icu::UnicodeString text;
    if (U_SUCCESS(status)) {
        format.format(names, values, 1, text, status);
    }
    // Covers both a message that does not parse and a failure while formatting it.
    if (U_FAILURE(status)) {
        throw FormatError(QStringLiteral("Message pluriel invalide : %1").arg(message));
    }
    return fromIcu(text);
}

QString LocaleFormat::formatDateTime(const QDateTime& dateTime, const QString& pattern, const QString& locale,
                                     const QString& fallbackLocale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(toIcu(pattern), icuLocale(chosenLocale(locale, fallbackLocale)), status);
    if (U_FAILURE(status)) {
        throw FormatError(QStringLiteral("Motif de date invalide : %1").arg(pattern));
    }
    // A new SimpleDateFormat uses ICU's default zone, which serves local dates; any other date
    // needs its own zone set.
    if (dateTime.timeSpec() != Qt::LocalTime) {
        // The format takes ownership of the zone, so it must not be deleted here.
        format.adoptTimeZone(icu::TimeZone::createTimeZone(icuZoneId(dateTime).constData()));
    }
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, the same unit as Qt's value, so no scaling is
    // needed.
    format.format(UDate(dateTime.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

} // namespace quorvantis::framework
