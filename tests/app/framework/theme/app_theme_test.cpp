// Every interface text of the ten languages drawn with the fonts as the theme sets them up from the
// bundle: no character may come out as the missing glyph, nor from a face the bundle does not ship.
#include "localisation/forward_arrow.h"
#include "localisation/localisation.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

const QString kFontsFolder = QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts");

// The families named inside the bundle's font files, lower-cased: a face reached as a stand-in
// reports its family as the substitution table spells it.
QSet<QString> bundledFamilies() {
    QSet<QString> families;
    const QDir folder(kFontsFolder);
    for (const QString& file : folder.entryList({"*.otf", "*.ttf"}, QDir::Files)) {
        families.insert(QRawFont(folder.filePath(file), 12).familyName().toLower());
    }
    return families;
}

// The interface texts of a language by key (the documents' subtree is drawn with fonts of their own),
// the language's own name as the language menu shows it, and a text followed by the arrow of the
// reading direction as buttons show it.
QList<std::pair<QString, QString>> interfaceTexts(const QString& language) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/assets/translations/%1.json").arg(language));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    QList<std::pair<QString, QString>> texts;
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        if (entry.value().isString()) {
            texts.append({entry.key(), entry.value().toString()});
        }
    }
    const QLocale locale(language);
    texts.append({QStringLiteral("(language menu)"), locale.nativeLanguageName()});
    texts.append(
        {QStringLiteral("(button with an arrow)"), table.value(QStringLiteral("onboarding.next")).toString() +
                                                       u' ' + fw::forwardArrow(locale.textDirection())});
    return texts;
}

// What of text comes out wrong in font: glyph runs from a face outside the bundle or holding the
// missing glyph (index 0), by family.
QStringList faultsIn(const QString& text, const QFont& font, const QSet<QString>& bundled) {
    // Line breaks as a label lays them out.
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    QStringList faults;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName();
        if (!bundled.contains(family.toLower())) {
            faults.append(QStringLiteral("drawn with %1, which the bundle lacks").arg(family));
        }
        if (run.glyphIndexes().contains(0)) {
            faults.append(QStringLiteral("missing glyph in %1").arg(family));
        }
    }
    return faults;
}

class AppThemeFontsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(fw::AppTheme::apply(*qApp, kFontsFolder)); }
};

TEST_P(AppThemeFontsTest, EveryInterfaceTextHasAGlyphForEachCharacterFromTheBundle) {
    const QSet<QString> bundled = bundledFamilies();
    int faulty = 0;
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
        QFont font = QApplication::font();
        font.setWeight(weight);
        for (const auto& [key, text] : interfaceTexts(QString::fromLatin1(GetParam()))) {
            const QStringList faults = faultsIn(text, font, bundled);
            // The first few are enough to see the fault; the count tells how wide it is.
            if (!faults.isEmpty() && ++faulty <= 5) {
                ADD_FAILURE() << key.toStdString() << " (weight " << weight << ") \"" << text.toStdString()
                              << "\": " << faults.join(QStringLiteral("; ")).toStdString();
            }
        }
    }
    EXPECT_EQ(faulty, 0);
}

INSTANTIATE_TEST_SUITE_P(TenLanguages, AppThemeFontsTest,
                         ::testing::ValuesIn(fw::Localisation::supportedLanguages),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace QV_UNIT_ID
} // namespace
