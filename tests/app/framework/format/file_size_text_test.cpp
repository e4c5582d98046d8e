/*
 * Checks file sizes written with the unit, decimal separator and digits of the current language,
 * using the application's real translation files.
 */
#include "format/file_size_text.h"
#include "localisation/localisation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

TEST(FileSizeText, WritesTheUnitsSeparatorAndDigitsOfTheLanguage) {
    // Declared before the localisation, so the folder holding its language file outlives it and is
    // removed afterwards.
    QTemporaryDir settings;
    fw::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(QStringLiteral("language.json")));
    localisation.initialise();
    // The unit is chosen before rounding: 1048575 bytes is one short of a megabyte, so it stays in
    // kilobytes and 1023.999 rounds to 1 024,0. 5347737 / 1048576 is about 5.1, written 5, 5.1 or
    // 5,10 as the decimals ask.
    const struct {
        const char* language;
        qint64 bytes;
        int megabyteDecimals;
        const char* expected;
    } cases[] = {
        {"fr", 512, 1, "512 o"},
        {"fr", 1536, 1, "1,5 Ko"},
        {"fr", 1048575, 1, "1\u202f024,0 Ko"},
        {"fr", 5347737, 2, "5,10 Mo"},
        {"en", 1023, 1, "1,023 B"},
        {"en", 1280, 1, "1.3 KB"}, // 1.25: halves away from zero
        {"en", 5347737, 1, "5.1 MB"},
        {"en", 5347737, 0, "5 MB"},
        {"es", 1536, 1, "1,5 KB"},
        {"pt", 1536, 1, "1,5 KB"},
        {"ru", 1536, 1, "1,5 КБ"},
        {"ar", 1536, 1, "١٫٥ ك.ب"},
        {"bn", 1536, 1, "১.৫ KB"},
        {"hi", 1536, 1, "1.5 KB"},
        {"ur", 1536, 1, "1.5 KB"},
        {"zh", 1536, 1, "1.5 KB"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.bytes));
        // One object serves all the rows, so the format must follow the language set last.
        localisation.setLanguage(QString::fromLatin1(row.language));
        EXPECT_EQ(fw::FileSizeText::format(localisation, row.bytes, row.megabyteDecimals).toStdString(),
                  row.expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
