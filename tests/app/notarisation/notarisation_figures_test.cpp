/*
 * Tests how numbers and byte counts are written in the user's language, with tables of value,
 * decimals, language and exact expected text.
 */
#include "notarisation/screens/notarisation_figures.h"

#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::notarisation::NotarisationFigures;

constexpr qint64 kMiB = 1048576;

// Some separators are no-break spaces, U+202F in French and U+00A0 in Russian, which look like
// plain spaces in a failure message.
TEST(NotarisationFigures, WriteDigitsGroupingAndSeparatorOfTheLanguage) {
    const struct {
        const char* language;
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {"fr", 5119.34, 1, "5\u202F119,3"},
        {"en", 5119.34, 1, "5,119.3"},
        {"es", 2.5, 2, "2,50"},
        {"pt", 1234.5, 2, "1.234,50"},
        {"ru", 1234.5, 2, "1\u00A0234,50"},
        {"zh", 1234.5, 2, "1,234.50"},
        {"bn", 1234.5, 2, "১,২৩৪.৫০"},
        {"en", 0.0, 2, "0.00"},
        {"fr", 14.0, 2, "14,00"},
        {"en", 204800.0, 1, "204,800.0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.language) + " " + std::to_string(row.value));
        // The language code is ASCII, but the expected text holds no-break spaces and Bengali
        // digits and so needs fromUtf8.
        EXPECT_EQ(NotarisationFigures::fixed(row.value, row.decimals, QString::fromLatin1(row.language)),
                  QString::fromUtf8(row.text));
    }
}

// 5368000000 / 1048576 is about 5119.32, which one decimal writes as 5119.3. A single byte rounds
// down to 0.00.
TEST(NotarisationFigures, GiveBytesInMebibytes) {
    const struct {
        qint64 bytes;
        int decimals;
        const char* language;
        const char* text;
    } rows[] = {
        {0, 2, "fr", "0,00"},
        {kMiB * 3 / 2, 2, "fr", "1,50"},
        {kMiB * 3 / 2, 2, "en", "1.50"},
        {5368709120, 0, "en", "5,120"},
        {5368000000, 1, "fr", "5\u202F119,3"},
        {1, 2, "en", "0.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.bytes) + " " + row.language);
        EXPECT_EQ(NotarisationFigures::mebibytes(row.bytes, row.decimals, QString::fromLatin1(row.language)),
                  QString::fromUtf8(row.text));
    }
}

} // namespace QV_UNIT_ID
} // namespace
