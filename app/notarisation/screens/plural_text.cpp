#include "notarisation/screens/plural_text.h"

#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

namespace quorvantis::notarisation {

QString PluralText::format(const QString& message, int count, const QString& language) {
    const icu::UnicodeString pattern(reinterpret_cast<const UChar*>(message.utf16()),
                                     int32_t(message.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::MessageFormat formatter(pattern, icu::Locale(language.toUtf8().constData()), status);
    const icu::UnicodeString name(u"count");
    const icu::Formattable value(int32_t{count});
    icu::UnicodeString text;
    formatter.format(&name, &value, 1, text, status);
    if (U_FAILURE(status)) {
        return message;
    }
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace quorvantis::notarisation
