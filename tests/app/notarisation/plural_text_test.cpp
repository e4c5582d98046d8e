/*
 * Runs PluralText::format over messages with plural branches and compares the text it gives for a
 * language and a count. One test uses a fixed message whose branches can be told apart, over a
 * table of languages and counts. The other takes a real message out of the translation files under
 * QV_SOURCE_DIR and checks that no message syntax is left in the result.
 */
#include "notarisation/screens/plural_text.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::notarisation::PluralText;

// Every branch except "one" carries its own marker, so the output tells which branch was taken:
// "(few)" can only come from few, and a bare "document" only from one.
const QString kDocuments =
    QStringLiteral("{count, plural, one {# document} two {# documents (2)} few {# documents "
                   "(few)} many {# documents (many)} other {# documents (other)}}");

// The branch follows the language's rule and not the bare number: 21 in ru takes one and reads "21
// document", while 1 in zh takes other. The digits and grouping that replace # follow the language
// too, as the ar, bn and fr rows show.
TEST(PluralText, TakesTheFormTheLanguageGivesTheCount) {
    const struct {
        const char* language;
        int count;
        const char* text;
    } rows[] = {
        {"fr", 1, "1 document"},
        {"fr", 2, "2 documents (other)"},
        {"fr", 1000000, "1\u202F000\u202F000 documents (many)"},
        {"en", 1, "1 document"},
        {"en", 2, "2 documents (other)"},
        {"ru", 2, "2 documents (few)"},
        {"ru", 5, "5 documents (many)"},
        {"ru", 21, "21 document"},
        {"ar", 2, "٢ documents (2)"},
        {"ar", 3, "٣ documents (few)"},
        {"ar", 11, "١١ documents (many)"},
        {"ar", 100, "١٠٠ documents (other)"},
        {"zh", 1, "1 documents (other)"},
        {"hi", 1, "1 document"},
        {"bn", 2, "২ documents (other)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.count));
        EXPECT_EQ(PluralText::format(kDocuments, row.count, QString::fromLatin1(row.language)),
                  QString::fromUtf8(row.text));
    }
    EXPECT_EQ(PluralText::format(QStringLiteral("{count, plural, one {#}"), 2, QStringLiteral("fr")),
              QStringLiteral("{count, plural, one {#}"))
        << "a broken message comes back as it is";
}

// Every translation of the several-documents text is a message each language can give 1, 2, 3, 5, 11,
// 21 and 100.
TEST(PluralText, EveryTranslationOfTheAnchoredDocumentsReadsWithoutBraces) {
    const QStringList languages = {"ar", "bn", "en", "es", "fr", "hi", "pt", "ru", "ur", "zh"};
    for (const QString& language : languages) {
        QFile file(QStringLiteral(QV_SOURCE_DIR "/assets/translations/%1.json").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
        const QString message =
            QJsonDocument::fromJson(file.readAll())
                .object()
                .value(QStringLiteral("ui.new_notarisation_screen.vos_documents_sont_ancres"))
                .toString();
        // A missing key or unreadable JSON ends up here as an empty text, which would otherwise
        // pass the check for braces below.
        ASSERT_FALSE(message.isEmpty()) << language.toStdString();
        for (int count : {1, 2, 3, 5, 11, 21, 100}) {
            SCOPED_TRACE(language.toStdString() + " " + std::to_string(count));
            const QString text = PluralText::format(message, count, language);
            // A # left in the text would mean that the count was not filled in.
            EXPECT_FALSE(text.contains(u'{') || text.contains(u'}') || text.contains(u'#'))
                << text.toStdString();
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
