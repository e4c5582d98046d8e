#include "vault/display/clear_text_controller.h"
#include "vault/display/format_file_size_short.h"
#include "vault/display/pqc_algorithm_label.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vault = quorvantis::vault;

namespace {
namespace QV_UNIT_ID {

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

TEST(FormatFileSizeShort, SwitchesUnitAtEachPowerOf1024) {
    const struct {
        qint64 bytes;
        const char* expected;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.0 Ko"},
        {1536, "1.5 Ko"},
        {1075, "1.0 Ko"}, // 1.0498...
        {1076, "1.1 Ko"}, // 1.0507...
        {1048575, "1024.0 Ko"},
        {1048576, "1.0 Mo"},
        {5347737, "5.1 Mo"},
        {10LL * 1024 * 1024 * 1024, "10240.0 Mo"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(vault::formatFileSizeShort(row.bytes).toStdString(), row.expected);
    }
}

TEST(FormatFileSizeShort, KeepsThePointInEveryLanguage) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French));
    EXPECT_EQ(vault::formatFileSizeShort(1536).toStdString(), "1.5 Ko");
    QLocale::setDefault(previous);
}

TEST(ClearTextController, EmptiesTheFieldAndTellsListenersOnlyOnChange) {
    QLineEdit field;
    field.setText(QStringLiteral("facture 2024"));
    field.setCursorPosition(5);
    QSignalSpy changed(&field, &QLineEdit::textChanged);

    vault::clearTextController(&field);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.cursorPosition(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toString().isEmpty());

    vault::clearTextController(&field);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace QV_UNIT_ID
} // namespace
