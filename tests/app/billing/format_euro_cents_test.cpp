/*
 * Checks how amounts in cents are written as euro prices, first against literal French and English
 * texts, then against ICU's currency formatter run through Python. The second test hands the
 * supported language codes to the script, reads back one JSON object keyed by code and compares
 * four amounts per language.
 */
#include "billing/screens/format_euro_cents.h"
#include "localisation/localisation.h"
#include "python_runner.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace billing = quorvantis::billing;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

TEST(FormatEuroCentsTest, WritesTheOfferPricesInFrenchAndEnglish) {
    EXPECT_EQ(billing::formatEuroCents(990, QStringLiteral("fr")), QStringLiteral("9,90\u00A0€"));
    EXPECT_EQ(billing::formatEuroCents(1990, QStringLiteral("fr")), QStringLiteral("19,90\u00A0€"));
    EXPECT_EQ(billing::formatEuroCents(990, QStringLiteral("en")), QStringLiteral("€9.90"));
    EXPECT_EQ(billing::formatEuroCents(1990, QStringLiteral("en")), QStringLiteral("€19.90"));
}

QStringList languages() {
    QStringList codes;
    for (const char* code : quorvantis::framework::Localisation::supportedLanguages) {
        codes.append(QString::fromLatin1(code));
    }
    return codes;
}

// ICU's own currency formatter, reached from Python, writes the same texts in every interface language.
TEST(FormatEuroCentsTest, MatchesIcuCurrencyFormatInEveryLanguage) {
    const auto python = PythonRunner::find({QStringLiteral("icu")});
    // python is dereferenced next, so the test has to stop here when nothing was found.
    ASSERT_TRUE(python) << "python3-icu is needed";
    const auto result = python->run(QStringLiteral(R"(
import icu, json, sys
out = {}
for code in sys.argv[1:]:
    f = icu.NumberFormat.createCurrencyInstance(icu.Locale(code))
    f.setCurrency('EUR')
    out[code] = [f.format(c / 100) for c in (990, 1990, 5, 123456)]
print(json.dumps(out))
)"),
                                    languages());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject expected = QJsonDocument::fromJson(result.out).object();
    // Output that is not a JSON object would parse to an empty one and let the loop below pass
    // without comparing anything. The count also has to follow supportedLanguages when a language
    // is added.
    ASSERT_EQ(expected.size(), 10);
    for (const QString& language : expected.keys()) {
        SCOPED_TRACE(language.toStdString());
        const auto texts = expected.value(language).toVariant().toStringList();
        // Same amounts in the same order as in the script, which divides by 100: 5 stands for 0.05
        // and 123456 for 1234.56.
        const qint64 cents[] = {990, 1990, 5, 123456};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(billing::formatEuroCents(cents[i], language), texts[i]);
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
