// Every key the sources use must exist in all ten translation files, and the ten files must carry the
// same keys, so no language shows a raw key.
#include "localisation/localisation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

// Collects the keys written as literals in the .cpp and .h files under app. The key must follow
// the bracket directly and hold at least one dot: "ui.main.titre" is found, "titre" or a key built
// at run time is not. In the pattern, the backslash before the closing quote keeps the raw string
// from ending there; the expression reads it as a plain quote.
QSet<QString> keysUsedInSources() {
    // tr("key", trPositional("key", and translationKey("key") are how the sources name keys.
    static const QRegularExpression call(
        QStringLiteral(R"(\b(?:tr|trPositional|translationKey)\(\s*"([a-z0-9_]+(?:\.[a-z0-9_]+)+)\")"));
    QSet<QString> keys;
    QDirIterator files(QStringLiteral(QV_SOURCE_DIR "/app"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // ASSERT_TRUE cannot be used in a function that returns a value. An unreadable file marks
        // the test as failed and the scan goes on with an empty text.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = call.globalMatch(text); match.hasNext();) {
            keys.insert(match.next().captured(1));
        }
    }
    return keys;
}

// pdfTr(context, QStringLiteral("key") and pdfTrKey("key") name the documents' keys.
QSet<QString> pdfKeysUsedInSources() {
    // The first argument must be a plain name, since \w+ does not match a dot or a call. The key
    // may stand bare or inside one of the three Qt string wrappers.
    static const QRegularExpression call(QStringLiteral(
        R"(\bpdfTr\(\s*\w+,\s*(?:QStringLiteral\(|QLatin1String\(|QString::fromLatin1\()?\s*"([a-z0-9_]+(?:\.[a-z0-9_]+)+)\")"));
    static const QRegularExpression shortCall(
        QStringLiteral(R"(\bpdfTrKey\(\s*"([a-z0-9_]+(?:\.[a-z0-9_]+)+)\")"));
    QSet<QString> keys;
    QDirIterator files(QStringLiteral(QV_SOURCE_DIR "/app/proofs/pdf"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&call, &shortCall}) {
            for (auto match = pattern->globalMatch(text); match.hasNext();) {
                // Kept in a variable because next() moves the iterator on; calling it again would
                // read another match.
                const QString key = match.next().captured(1);
                // "assurance.level_" + a level's name is the prefix of several keys, not a key.
                if (!key.endsWith(u'_')) {
                    keys.insert(key);
                }
            }
        }
    }
    return keys;
}

// The "pdf" member flattened into dotted keys, as the documents read it.
QSet<QString> pdfKeys(const QJsonObject& section, const QString& prefix = {}) {
    // For {"cover":{"title":"T"}} the outer call passes "cover" down as the prefix and the inner
    // one adds "cover.title". An empty object adds no key.
    QSet<QString> keys;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const QString name = prefix.isEmpty() ? it.key() : prefix + u'.' + it.key();
        if (it.value().isObject()) {
            keys += pdfKeys(it.value().toObject(), name);
        } else {
            // A number, an array or null fails here, but its name is still collected, so the
            // comparison between languages does not report it a second time.
            EXPECT_TRUE(it.value().isString() && !it.value().toString().isEmpty()) << name.toStdString();
            keys.insert(name);
        }
    }
    return keys;
}

// A file that is absent or malformed marks the test as failed and gives an empty object, so the
// caller goes on and reports the keys as missing.
QJsonObject translations(const char* code) {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/assets/translations/%1.json").arg(code));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_TRUE(document.isObject()) << code << ": " << error.errorString().toStdString();
    return document.object();
}

TEST(TranslationFiles, HoldEveryKeyTheSourcesUseInAllTenLanguages) {
    const QSet<QString> used = keysUsedInSources();
    const QJsonObject french = translations(fw::Localisation::fallbackLanguage);
    for (const char* code : fw::Localisation::supportedLanguages) {
        SCOPED_TRACE(code);
        const QJsonObject table = translations(code);
        for (const QString& key : used) {
            // An absent key gives an undefined value, so isString catches both a missing key and
            // one of the wrong type.
            EXPECT_TRUE(table.value(key).isString()) << "missing " << key.toStdString();
        }
        for (auto it = french.begin(); it != french.end(); ++it) {
            EXPECT_TRUE(table.contains(it.key())) << "not translated " << it.key().toStdString();
        }
        for (auto it = table.begin(); it != table.end(); ++it) {
            // This member is an object, which the string check below would reject; the next test
            // covers its keys.
            if (it.key() == QLatin1String("pdf")) {
                continue;
            }
            EXPECT_TRUE(it.value().isString() && !it.value().toString().isEmpty()) << it.key().toStdString();
            EXPECT_TRUE(french.contains(it.key())) << "not in French " << it.key().toStdString();
        }
    }
}

TEST(TranslationFiles, HoldTheSameDocumentKeysInAllTenLanguagesAndEveryKeyTheDocumentsUse) {
    const QSet<QString> used = pdfKeysUsedInSources();
    // If the patterns or the folder no longer matched the sources, the set would be empty and the
    // loop below would pass without checking a key.
    ASSERT_FALSE(used.isEmpty());
    const QSet<QString> french =
        pdfKeys(translations(fw::Localisation::fallbackLanguage).value("pdf").toObject());
    for (const QString& key : used) {
        // Looking in French is enough, because the two differences below make the other files hold
        // the same keys.
        EXPECT_TRUE(french.contains(key)) << "missing " << key.toStdString();
    }
    for (const char* code : fw::Localisation::supportedLanguages) {
        SCOPED_TRACE(code);
        const QJsonValue section = translations(code).value("pdf");
        ASSERT_TRUE(section.isObject());
        const QSet<QString> keys = pdfKeys(section.toObject());
        // Two differences instead of one equality, so a failure tells on which side the extra keys
        // are.
        EXPECT_EQ(keys - french, QSet<QString>()) << "not in French";
        EXPECT_EQ(french - keys, QSet<QString>()) << "not translated";
    }
}

} // namespace QV_UNIT_ID
} // namespace
