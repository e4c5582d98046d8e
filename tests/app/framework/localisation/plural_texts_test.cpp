// A text whose words follow a count is an ICU plural message; in each of the ten files it must give
// every form that its language's plural rules name, or some counts would read with the wrong form.
#include "format/locale_format.h"
#include "localisation/localisation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/plurrule.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

QSet<QString> pluralForms(const char* language) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(language), status));
    const std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
    QSet<QString> forms;
    while (const char* keyword = keywords->next(nullptr, status)) {
        forms.insert(QString::fromLatin1(keyword));
    }
    EXPECT_TRUE(U_SUCCESS(status)) << language;
    return forms;
}

TEST(PluralTexts, GiveEveryFormOfTheLanguageAndFormatInAllTenFiles) {
    static const QRegularExpression message(QStringLiteral(R"(^\{(\w+), plural,)"));
    static const QRegularExpression form(QStringLiteral(R"((?:^|[\s}])(zero|one|two|few|many|other)\s*\{)"));
    int texts = 0;
    for (const char* language : fw::Localisation::supportedLanguages) {
        SCOPED_TRACE(language);
        QFile file(QStringLiteral(QV_SOURCE_DIR "/assets/translations/%1.json").arg(language));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        const QSet<QString> wanted = pluralForms(language);
        for (auto it = table.begin(); it != table.end(); ++it) {
            const QString text = it.value().toString();
            const auto head = message.match(text);
            if (!head.hasMatch()) {
                continue;
            }
            SCOPED_TRACE(it.key().toStdString());
            ++texts;
            QSet<QString> given;
            for (auto match = form.globalMatch(text.mid(head.capturedLength())); match.hasNext();) {
                given.insert(match.next().captured(1));
            }
            EXPECT_EQ(wanted - given, QSet<QString>()) << "forms missing";
            EXPECT_EQ(given - wanted, QSet<QString>()) << "forms the language does not have";
            for (const qint64 count : {0, 1, 2, 3, 5, 11, 21, 100, 1000000}) {
                const QString shown = fw::LocaleFormat::formatPlural(text, head.captured(1), count, language);
                EXPECT_FALSE(shown.contains(u'{') || shown.contains(u'#')) << shown.toStdString();
            }
        }
    }
    // The vault's cloud count in both layouts, in every file.
    EXPECT_GE(texts, 20);
}

} // namespace QV_UNIT_ID
} // namespace
