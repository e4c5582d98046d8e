/*
 * Checks three ways of writing a double: with a fixed number of decimals, in the shortest form
 * that reads back as the same number, and as a count.
 */
#include "format/decimal_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

// Rounding looks at the value actually stored. 1.25 is exact in binary and goes up to 1.3, but
// 1.005 is stored slightly below itself and gives 1.00. A negative that rounds to zero loses its
// sign.
TEST(DecimalText, FixedRoundsExactHalvesAwayFromZero) {
    const struct {
        double value;
        int digits;
        const char* expected;
    } cases[] = {
        {1.25, 1, "1.3"},
        {-1.25, 1, "-1.3"},
        {0.125, 2, "0.13"},
        {2.5, 0, "3"},
        {1.005, 2, "1.00"},
        {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"},
        {12, 2, "12.00"},
        {0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {1234567.891, 1, "1234567.9"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(fw::DecimalText::fixed(row.value, row.digits).toStdString(), row.expected);
    }
}

// Whole numbers keep ".0". The exponent form starts at 1e21 and, for small values, is used at 1e-7
// but not yet at 0.000001.
TEST(DecimalText, ShortestReadsBackAsTheSameNumber) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {3, "3.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e21, "1e+21"},
        {1.5e22, "1.5e+22"},
        {1e20, "100000000000000000000.0"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {123.456, "123.456"},
        {0, "0.0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(fw::DecimalText::shortest(row.value).toStdString(), row.expected);
    }
}

// Differs from shortest in whole numbers: 3 gives "3" here and "3.0" there.
TEST(DecimalText, CountsDropTheDecimalsOfWholeNumbersOnly) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {3, "3"},        {2.5, "2.5"},   {0.1, "0.1"}, {7, "7"}, {1e20, "100000000000000000000"},
        {1e21, "1e+21"}, {1e-7, "1e-7"}, {0, "0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(fw::DecimalText::count(row.value).toStdString(), row.expected);
    }
}

} // namespace QV_UNIT_ID
} // namespace
