#pragma once

#include <QString>

namespace quorvantis::notarisation {

// A text in the plural form that the interface language gives a count. The translation is an ICU message
// such as "{count, plural, one {# document} few {# документа} other {# documents}}": each language lists
// the forms it has, and "#" is the count in the language's digits.
struct PluralText {
    // The message for count; a message that is no valid ICU message comes back as it is.
    static QString format(const QString& message, int count, const QString& language);
};

} // namespace quorvantis::notarisation
