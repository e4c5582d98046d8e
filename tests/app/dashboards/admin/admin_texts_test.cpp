/*
 * Compares the translation files with one another, with French as the reference. The dashboard's
 * keys are gathered from the French file by prefix, checked against a fixed count and a few
 * required names, and then looked up in each supported language. A text passes when it is there,
 * is not empty and uses the same set of placeholders as the French one.
 */
#include "localisation/localisation.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

// A file that cannot be opened fails the expectation and gives an empty object, so the key checks
// of the caller fail too.
QJsonObject translations(const char* language) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/assets/translations/%1.json").arg(QLatin1String(language)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A set, so neither the order of the placeholders nor a repeated one matters: "{a} / {b}" and "{b}
// / {a}, {a}" both give a and b.
QSet<QString> placeholders(const QString& text) {
    QSet<QString> names;
    for (const auto& match : QRegularExpression(QStringLiteral("\\{(\\w+)\\}")).globalMatch(text)) {
        names.insert(match.captured(1));
    }
    return names;
}

TEST(AdminDashboardTextsTest, EveryKeyOfTheDashboardIsInTheTenLanguagesWithTheSamePlaceholders) {
    const QJsonObject french = translations("fr");
    QStringList keys;
    for (auto it = french.begin(); it != french.end(); ++it) {
        if (it.key().startsWith(QLatin1String("ui.admin_dashboard_screen.")) ||
            it.key().startsWith(QLatin1String("ui.admin_plan."))) {
            keys << it.key();
        }
    }
    // Changes with each key added or removed under the two prefixes. It also keeps the loops below
    // from passing on an empty list.
    EXPECT_EQ(keys.size(), 80);
    for (const QString& required :
         {QStringLiteral("ui.admin_dashboard_screen.verification_indisponible"),
          QStringLiteral("ui.admin_dashboard_screen.envoi_du_code_impossible"),
          QStringLiteral("ui.admin_dashboard_screen.trop_de_tentatives"), QStringLiteral("ui.admin_plan.all"),
          QStringLiteral("ui.admin_plan.dax_torel"), QStringLiteral("ui.admin_plan.velmore"),
          QStringLiteral("ui.admin_plan.tarsil")}) {
        EXPECT_TRUE(keys.contains(required)) << required.toStdString();
    }
    // A text with known placeholders shows that the pattern finds them; if it matched nothing, the
    // comparisons below would hold between empty sets.
    EXPECT_EQ(placeholders(french["ui.admin_dashboard_screen.go_go"].toString()),
              (QSet<QString>{"storageUsedGb", "storageLimitGb", "toInt"}));
    for (const char* language : quorvantis::framework::Localisation::supportedLanguages) {
        SCOPED_TRACE(language);
        const QJsonObject texts = translations(language);
        for (const QString& key : keys) {
            ASSERT_TRUE(texts.contains(key)) << key.toStdString();
            EXPECT_FALSE(texts[key].toString().isEmpty()) << key.toStdString();
            EXPECT_EQ(placeholders(texts[key].toString()), placeholders(french[key].toString()))
                << key.toStdString();
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
