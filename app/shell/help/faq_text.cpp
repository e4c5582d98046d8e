/*
 * Picks one text from a map keyed by language code; a text that is present but empty still ends
 * the search.
 */
#include "shell/help/faq_text.h"

namespace quorvantis::shell {

QString faqText(const QMap<QString, QString>& texts, const QString& language) {
    for (const QString& code : {language, QStringLiteral("en"), QStringLiteral("fr")}) {
        const auto it = texts.constFind(code);
        if (it != texts.constEnd()) {
            return *it;
        }
    }
    return QString();
}

} // namespace quorvantis::shell
