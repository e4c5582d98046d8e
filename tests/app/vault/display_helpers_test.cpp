/*
 * Checks three display helpers: the label of a signature algorithm, the short file size in the
 * user's language, and the clearing of a line edit. The first two go through tables, where the
 * trace names the row that failed. The size rows share one Localisation and set their language
 * before formatting, so no row depends on the one before it.
 */
#include "localisation/localisation.h"
#include "vault/display/clear_text_controller.h"
#include "vault/display/format_file_size_short.h"
#include "vault/display/pqc_algorithm_label.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vault = quorvantis::vault;

namespace {
namespace QV_UNIT_ID {

// Only the exact identifier ML-DSA-87 gains the suffix. Other text passes through unchanged, and
// an empty or null string falls back to the legacy name.
TEST(PqcAlgorithmLabel, NamesTheStandardAndTheLegacyAlgorithm) {
    const struct {
        const char* name;
        QString identifier;
        const char* expected;
    } cases[] = {
        {"standard", QStringLiteral("ML-DSA-87"), "ML-DSA-87 (FIPS 204)"},
        {"lower case is another identifier", QStringLiteral("ml-dsa-87"), "ml-dsa-87"},
        {"padded is another identifier", QStringLiteral(" ML-DSA-87"), " ML-DSA-87"},
        {"legacy by name", QStringLiteral("Crystals-Dilithium-5"), "Crystals-Dilithium-5"},
        {"other", QStringLiteral("SLH-DSA"), "SLH-DSA"},
        {"empty", QStringLiteral(""), "Crystals-Dilithium-5"},
        {"none", QString(), "Crystals-Dilithium-5"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(vault::pqcAlgorithmLabel(row.identifier).toStdString(), row.expected);
    }
}

TEST(FormatFileSizeShort, SwitchesUnitAtEachPowerOf1024InTheLanguagesUnitsAndNumberForm) {
    // Keeps the language file in a temporary folder, away from real settings.
    QTemporaryDir settings;
    quorvantis::framework::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     settings.filePath(QStringLiteral("language.json")));
    localisation.initialise();
    // The unit is chosen from the bytes before rounding: 1048575 is one below 1024 * 1024, so it
    // stays in KB and rounds up to 1,024.0. MB is the largest unit, so 10 * 1024 MB shows as
    // 10,240.0 MB.
    const struct {
        const char* language;
        qint64 bytes;
        const char* expected;
    } cases[] = {
        {"en", 0, "0 B"},
        {"en", 1, "1 B"},
        {"en", 1023, "1,023 B"},
        {"en", 1024, "1.0 KB"},
        {"en", 1536, "1.5 KB"},
        {"en", 1075, "1.0 KB"}, // 1.0498...
        {"en", 1076, "1.1 KB"}, // 1.0507...
        {"en", 1048575, "1,024.0 KB"},
        {"en", 1048576, "1.0 MB"},
        {"en", 5347737, "5.1 MB"},
        {"en", 10LL * 1024 * 1024 * 1024, "10,240.0 MB"},
        {"fr", 512, "512 o"},
        {"fr", 1536, "1,5 Ko"},
        {"fr", 5347737, "5,1 Mo"},
        {"es", 5347737, "5,1 MB"},
        {"bn", 5347737, "৫.১ MB"},
        {"zh", 5347737, "5.1 MB"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.language) + " " + row.expected);
        localisation.setLanguage(QString::fromLatin1(row.language));
        EXPECT_EQ(vault::formatFileSizeShort(localisation, row.bytes).toStdString(), row.expected);
    }
}

TEST(ClearTextController, EmptiesTheFieldAndTellsListenersOnlyOnChange) {
    QLineEdit field;
    field.setText(QStringLiteral("facture 2024"));
    // A position other than 0, so the check below shows that clearing moved the cursor.
    field.setCursorPosition(5);
    QSignalSpy changed(&field, &QLineEdit::textChanged);

    vault::clearTextController(&field);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.cursorPosition(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toString().isEmpty());

    // The field is already empty, so no second textChanged may follow.
    vault::clearTextController(&field);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace QV_UNIT_ID
} // namespace
