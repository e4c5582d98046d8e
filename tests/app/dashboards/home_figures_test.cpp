/*
 * Checks how billing data and recent deposits become the texts and ratios of the home. Tables of
 * cases fill a BillingInfo or a CreditConsumption, hand it to the static functions of HomeFigures,
 * DecimalText and RecentDepositRow, and compare the results with fixed texts. Several cases sit on
 * rounding ties or near misses, where another rounding mode or a looser comparison would show at
 * once.
 */
#include "../../support/time_zone_scope.h"
#include "billing/billing_info.h"
#include "dashboards/home_figures.h"
#include "dashboards/recent_deposit_row.h"
#include "format/decimal_text.h"
#include "localisation/localisation.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
namespace QV_UNIT_ID {

using quorvantis::billing::BillingInfo;
using quorvantis::dashboards::HomeFigures;
using quorvantis::dashboards::RecentDepositRow;

// The expected texts and ratios are Python's: Decimal quotients, quantized with ROUND_HALF_UP.
TEST(HomeCockpitFigures, FollowTheBillingInformationAsDecimalArithmeticDoes) {
    // Used bytes read in MiB with one decimal: 1,310,720 / 1,048,576 is 1.25, a tie that goes up
    // to 1.3. A limit of whole GiB has no decimals, but one byte more reads 1.0 Go. The ratio is
    // used over limit, capped at 1, so 2 GiB used of 1 GiB gives 1; a limit of 0 gives 1 as well.
    struct Case {
        const char* name;
        std::optional<std::int64_t> used; // none: no billing data at all
        std::int64_t limit;
        double credits;
        const char* usedText;
        const char* limitText;
        double ratio;
    } cases[] = {
        {"no billing data", std::nullopt, 0, 0, "0.0", "5 Go", 0},
        {"a limit of 0", 0, 0, 10, "0.0", "0 Mo", 1},
        {"1,310,720 bytes used", 1310720, 5368709120, 10, "1.3", "5 Go", 0.000244140625},
        {"a limit one byte above a GiB", 1310720, 1073741825, 3, "1.3", "1.0 Go",
         0.001220703123863131623842630886},
        {"half full", 536870912, 1073741824, 2.5, "512.0", "1 Go", 0.5},
        {"more used than the limit", 2147483648, 1073741824, 0, "2048.0", "1 Go", 1},
        {"a limit of 1.5 GiB", 52428800, 1610612736, 0, "50.0", "1.5 Go", 0.03255208333333333333333333333},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<BillingInfo> billing;
        // Without a used value the optional stays empty, which is not the same input as the null
        // pointer checked after the loop; both must give the limit text 5 Go.
        if (c.used) {
            billing.emplace();
            billing->profile.credits = c.credits;
            billing->profile.storageUsedBytes = *c.used;
            billing->profile.storageLimitBytes = c.limit;
        }
        const HomeFigures figures = HomeFigures::of(&billing);
        EXPECT_EQ(figures.credits, c.credits);
        EXPECT_EQ(figures.usedText, QString::fromLatin1(c.usedText));
        EXPECT_EQ(figures.limitText, QString::fromLatin1(c.limitText));
        EXPECT_DOUBLE_EQ(figures.ratio, c.ratio);
    }
    // No value of the provider at all reads as no billing data.
    EXPECT_EQ(HomeFigures::of(nullptr).limitText, QStringLiteral("5 Go"));
}

TEST(HomeCockpitFigures, CreditsReadWithTwoDecimalsOnTheWideHomeAndShortestOnTheNarrowOne) {
    using quorvantis::framework::DecimalText;
    // 0.125 is exact in binary and so a true tie at two decimals: half up gives 0.13, half to even
    // would give 0.12. The shortest form keeps at least one decimal, so 3 reads 3.0.
    struct Case {
        double credits;
        const char* wide;
        const char* narrow;
    } cases[] = {{3, "3.00", "3.0"}, {2.5, "2.50", "2.5"}, {0.125, "0.13", "0.125"}, {10, "10.00", "10.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credits);
        std::optional<BillingInfo> billing = BillingInfo();
        billing->profile.credits = c.credits;
        const double credits = HomeFigures::of(&billing).credits;
        EXPECT_EQ(DecimalText::fixed(credits, 2), QString::fromLatin1(c.wide));
        EXPECT_EQ(DecimalText::shortest(credits), QString::fromLatin1(c.narrow));
    }
}

TEST(HomeCockpitFigures, ADepositRowWritesItsDateKindAndCost) {
    // One hour east of UTC on the epoch.
    const quorvantis::testing::TimeZoneScope paris("Europe/Paris");
    quorvantis::framework::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString());
    localisation.initialise();
    const QString proofOnly = localisation.tr("ui.home_desktop_layout.preuve_seule");
    // Only the exact text fullArchive gives the archive label; an empty kind and FullArchive with
    // a capital read as proof only. 1,700,000,000,000 ms is 22:13:20 UTC on 14 November 2023,
    // hence 23:13 in Paris. The cost is negated and rounded to one decimal with ties away from
    // zero: 0.25 reads -0.3.
    struct Case {
        const char* name;
        const char* anchoringType;
        qint64 timestamp;
        double cost;
        QString detail;
        const char* costText;
    } cases[] = {
        {"the epoch, full archive", "fullArchive", 0, 1,
         QStringLiteral("01/01/1970 01:00 • Preuve & Fichier"), "-1.0 QRV"},
        {"no kind", "", 1700000000000, 0.25, QStringLiteral("14/11/2023 23:13 • ") + proofOnly, "-0.3 QRV"},
        {"proof only", "proofOnly", 1700000000000, 2, QStringLiteral("14/11/2023 23:13 • ") + proofOnly,
         "-2.0 QRV"},
        {"an unknown kind", "FullArchive", 1700000000000, 1.25,
         QStringLiteral("14/11/2023 23:13 • ") + proofOnly, "-1.3 QRV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorvantis::billing::CreditConsumption consumption;
        consumption.anchoringType = QString::fromLatin1(c.anchoringType);
        consumption.timestamp = c.timestamp;
        consumption.cost = c.cost;
        EXPECT_EQ(RecentDepositRow::detailText(consumption, localisation), c.detail);
        EXPECT_EQ(RecentDepositRow::costText(c.cost), QString::fromLatin1(c.costText));
    }
}

} // namespace QV_UNIT_ID
} // namespace
