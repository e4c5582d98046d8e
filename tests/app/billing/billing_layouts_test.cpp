/*
 * Feeds the same BillingInfo to the desktop and mobile billing layouts and checks the figures,
 * history rows, empty texts and subscription card that each one shows. The fixture builds either
 * layout on demand over one tab controller and one set of actions, so a change made through one
 * layout can be observed in the other. Expected roundings come from a Python script working on
 * exact decimals instead of from C++ formatting, so the figures test needs a Python interpreter.
 * Tests hold the layouts in local pointers, which end before the fixture members that they were
 * built with.
 */
#include "billing/screens/billing_desktop_layout.h"
#include "billing/screens/billing_histories.h"
#include "billing/screens/billing_history_model.h"
#include "billing/screens/billing_mobile_layout.h"
#include "billing/screens/billing_offers.h"
#include "billing/screens/history_tab_controller.h"
#include "billing/screens/plan_card.h"
#include "billing/screens/storage_bar.h"
#include "billing_widgets_fixture.h"
#include "python_runner.h"
#include "screenshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>

namespace billing = quorvantis::billing;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::saveScreenshot;

namespace {
namespace QV_UNIT_ID {

// Both layouts over one tab controller, as the page holds them.
class BillingLayoutsFixture : public quorvantis::testing::BillingWidgetsFixture {
protected:
    billing::HistoryTabController tabs;
    // Offer ids received by the buy action, in the order of the clicks.
    QStringList bought;
    // Only the purchase is recorded, without its second argument; the other two actions do
    // nothing. The lambda captures the fixture, so it must not be called after the test ends.
    billing::BillingActions actions{[this](const QString& id, const QString&) { bought.append(id); }, [] {},
                                    [] {
                                    }};

    std::unique_ptr<billing::BillingDesktopLayout> desktop() {
        return std::make_unique<billing::BillingDesktopLayout>(
            texts, tabs, actions, QStringLiteral("gus@example.org"), false, clock);
    }
    std::unique_ptr<billing::BillingMobileLayout> mobile() {
        return std::make_unique<billing::BillingMobileLayout>(texts, tabs, actions, clock);
    }
    // A missing label gives a visible marker, so the comparison fails with a readable message
    // instead of dereferencing null.
    static QString label(const QWidget& layout, const QString& name) {
        auto* found = layout.findChild<QLabel*>(name);
        return found != nullptr ? found->text() : QStringLiteral("<none>");
    }
    // Reads the model and not the painted list, so a row can be checked before its layout is ever
    // shown.
    static QString row(const QListView& list, int index, int role) {
        return list.model()->index(index, 0).data(role).toString();
    }
    // Python's Decimal on the exact binary value of each number, halves away from zero.
    static QStringList pythonFixed(const std::vector<std::pair<double, int>>& numbers) {
        const auto python = PythonRunner::find({QStringLiteral("decimal")});
        EXPECT_TRUE(python);
        QJsonArray input;
        for (const auto& [value, digits] : numbers) {
            // The numbers travel as JSON in a form that reads back to the same double, so Python
            // rounds the very value that the layouts receive.
            input.append(QJsonArray{value, digits});
        }
        // scaleb turns 1 into the wanted step, 0.01 for two digits, and quantize rounds to it.
        // 0.125 is exact in binary and gives 0.13, while 1.005 is stored slightly below itself and
        // gives 1.00.
        const auto result = python->run(QStringLiteral(R"(
import json, sys
from decimal import Decimal, ROUND_HALF_UP
out = []
for value, digits in json.loads(sys.stdin.read()):
    out.append(str(Decimal(value).quantize(Decimal(1).scaleb(-digits), rounding=ROUND_HALF_UP)))
print(json.dumps(out))
)"),
                                        {}, QJsonDocument(input).toJson());
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The script prints strings, not numbers, so that trailing zeros such as those of "7.00"
        // survive the way back.
        return QJsonDocument::fromJson(result.out).toVariant().toStringList();
    }
};

using BillingDesktopLayoutTest = BillingLayoutsFixture;
using BillingMobileLayoutTest = BillingLayoutsFixture;

// One storage profile and what both layouts must make of it: limitText is the limit as written in
// the label, ratio the filled share of the bar.
struct StorageCase {
    const char* name;
    qint64 used;
    qint64 limit;
    const char* limitText;
    double ratio;
};

TEST_F(BillingDesktopLayoutTest, FiguresFollowTheProfileInBothLayouts) {
    // A limit below 1 counts as 5 GiB, so 1 GiB used fills 1073741824 / 5368709120 = 0.2 of the
    // bar. Below 1 GiB the limit is written in Mo: 536870912 / 1048576 = 512. Using 2 GiB out of 1
    // would give 2.0, and the bar stops at 1.0.
    const std::vector<StorageCase> storage = {
        {"no limit", 0, 0, "5 Go", 0.0},
        {"negative limit", 1073741824, -1, "5 Go", 0.2},
        {"one GiB", 536870912, 1073741824, "1 Go", 0.5},
        {"one and a half GiB", 1234567, 1610612736, "1.5 Go", 1234567.0 / 1610612736.0},
        {"half a GiB", 52428, 536870912, "512 Mo", 52428.0 / 536870912.0},
        {"above the limit", 2147483648, 1073741824, "1 Go", 1.0},
    };
    std::vector<std::pair<double, int>> numbers;
    for (const StorageCase& c : storage) {
        // Usage is shown in units of 1048576 bytes with one decimal: 1234567 gives 1.177 and so
        // 1.2, while 52428 gives 0.04999 and so 0.0, just under the rounding point.
        numbers.emplace_back(static_cast<double>(c.used) / 1048576.0, 1);
    }
    const std::vector<double> balances = {7, 2.5, 0.125, 1.005, 10};
    for (double credits : balances) {
        numbers.emplace_back(credits, 2);
    }
    // One Python run serves all the figures, so the order matters below: the storage cases first,
    // then the balances.
    const QStringList expected = pythonFixed(numbers);
    // The loops index into this list, so a script that printed too little must stop the test here.
    ASSERT_EQ(expected.size(), static_cast<qsizetype>(numbers.size()));

    auto wide = desktop();
    auto narrow = mobile();
    for (std::size_t i = 0; i < storage.size(); ++i) {
        SCOPED_TRACE(storage[i].name);
        billing::BillingInfo info;
        info.profile.storageUsedBytes = storage[i].used;
        info.profile.storageLimitBytes = storage[i].limit;
        wide->setBillingInfo(info);
        narrow->setBillingInfo(info);
        // Each layout has its own translation key for the sentence, but both receive the same two
        // values.
        const auto text = [&](const char* key) {
            return texts.tr(QString::fromLatin1(key),
                            {{QStringLiteral("sizeUsedMb"), expected[qsizetype(i)]},
                             {QStringLiteral("limitGbStr"), QLatin1String(storage[i].limitText)}});
        };
        EXPECT_EQ(label(*wide, QStringLiteral("billingDesktopStorage")),
                  text("ui.billing_desktop_layout.mo"));
        EXPECT_EQ(label(*narrow, QStringLiteral("billingMobileStorage")),
                  text("ui.billing_mobile_layout.mo"));
        EXPECT_DOUBLE_EQ(
            wide->findChild<billing::StorageBar*>(QStringLiteral("billingDesktopStorageBar"))->ratio(),
            storage[i].ratio);
        EXPECT_DOUBLE_EQ(
            narrow->findChild<billing::StorageBar*>(QStringLiteral("billingMobileStorageBar"))->ratio(),
            storage[i].ratio);
    }
    for (std::size_t i = 0; i < balances.size(); ++i) {
        SCOPED_TRACE(balances[i]);
        billing::BillingInfo info;
        info.profile.credits = balances[i];
        wide->setBillingInfo(info);
        narrow->setBillingInfo(info);
        // The balances follow the six storage figures, so balance 0 is at index 6.
        const QString shown = expected[qsizetype(storage.size() + i)];
        EXPECT_EQ(label(*wide, QStringLiteral("billingDesktopBalance")), shown);
        EXPECT_EQ(label(*narrow, QStringLiteral("billingMobileBalance")), shown);
    }
    // Two fixed results check the reference itself, in case the script and the layouts went wrong
    // in the same way.
    EXPECT_EQ(expected[qsizetype(storage.size())], QStringLiteral("7.00"));
    EXPECT_EQ(expected[qsizetype(storage.size() + 1)], QStringLiteral("2.50"));
}

TEST_F(BillingDesktopLayoutTest, RowsAndEmptyListsAndThePlanInEachLayout) {
    texts.setLanguage(QStringLiteral("en"));
    billing::BillingInfo info;
    info.purchases.push_back({10, 9.9, now});
    info.consumptions.push_back({QStringLiteral("Contrat"), QStringLiteral("fullArchive"), 1, now});
    info.consumptions.push_back({QStringLiteral("Photo"), QStringLiteral("proofOnly"), 2.5, now});
    auto wide = desktop();
    auto narrow = mobile();
    wide->setBillingInfo(info);
    narrow->setBillingInfo(info);

    const QListView& wideConsumptions = *wide->histories()->consumptionList();
    const QListView& narrowConsumptions = *narrow->histories()->consumptionList();
    using Model = billing::BillingHistoryModel;
    // A cost is stored as a positive number and shown as a debit, with one decimal on desktop and
    // two on mobile.
    EXPECT_EQ(row(wideConsumptions, 0, Model::figureRole), QStringLiteral("-1.0 QRV"));
    EXPECT_EQ(row(narrowConsumptions, 0, Model::figureRole), QStringLiteral("-1.00 QRV"));
    EXPECT_EQ(row(wideConsumptions, 1, Model::figureRole), QStringLiteral("-2.5 QRV"));
    // Converted to local time, so the expected text follows the time zone of the machine that runs
    // the test.
    const QString date = QDateTime::fromMSecsSinceEpoch(now).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // The desktop label is a fixed French text even with English selected, hence the literal; the
    // mobile one goes through the translations.
    EXPECT_EQ(row(wideConsumptions, 0, Model::detailRole), date + QStringLiteral(" • Preuve & Fichier"));
    EXPECT_EQ(row(narrowConsumptions, 0, Model::detailRole),
              date + QStringLiteral(" • ") + texts.tr("ui.billing_mobile_layout.archive_complete"));
    EXPECT_EQ(row(wideConsumptions, 1, Model::detailRole),
              date + QStringLiteral(" • ") + texts.tr("ui.billing_desktop_layout.preuve_seule"));
    for (const QListView* purchases :
         {wide->histories()->purchaseList(), narrow->histories()->purchaseList()}) {
        EXPECT_EQ(row(*purchases, 0, Model::headlineRole), QStringLiteral("+10 QRV"));
        EXPECT_EQ(row(*purchases, 0, Model::figureRole), QStringLiteral("9.90 €"));
        EXPECT_EQ(row(*purchases, 0, Model::detailRole), date);
    }
    EXPECT_EQ(wide->histories()->consumptionList()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // No plan: no subscription card in either layout.
    wide->resize(1280, 720);
    wide->show();
    narrow->resize(600, 900);
    narrow->show();
    // isVisibleTo asks whether the card itself is hidden within its layout, whatever the state of
    // the window on screen.
    EXPECT_FALSE(wide->subscriptionCard()->isVisibleTo(wide.get()));
    EXPECT_FALSE(narrow->subscriptionCard()->isVisibleTo(narrow.get()));

    // Starting from an empty value drops the earlier histories, so a single update checks both the
    // empty texts and the card of a subscriber.
    info = {};
    info.profile.plan = QStringLiteral("velmora");
    wide->setBillingInfo(info);
    narrow->setBillingInfo(info);
    EXPECT_TRUE(wide->subscriptionCard()->isVisibleTo(wide.get()));
    EXPECT_TRUE(narrow->subscriptionCard()->isVisibleTo(narrow.get()));
    for (const QWidget* layout : {static_cast<QWidget*>(wide.get()), static_cast<QWidget*>(narrow.get())}) {
        for (const char* empty : {"ConsumptionsEmpty", "PurchasesEmpty"}) {
            const QString prefix =
                layout == wide.get() ? QStringLiteral("billingDesktop") : QStringLiteral("billingMobile");
            auto* text = layout->findChild<QLabel*>(prefix + QLatin1String(empty));
            ASSERT_NE(text, nullptr) << empty;
            // The empty text is a page of a stacked widget, which the cast relies on; being the
            // current page means that it replaces the list.
            EXPECT_EQ(static_cast<QStackedWidget*>(text->parentWidget())->currentWidget(), text);
        }
    }
    // A subscriber still buys Velmora like anyone.
    auto* velmora = wide->findChild<QPushButton*>(QStringLiteral("billingDesktopVelmoraButton"));
    ASSERT_NE(velmora, nullptr);
    EXPECT_EQ(velmora->text(), QStringLiteral("S'abonner"));
    EXPECT_TRUE(velmora->isEnabled());
    velmora->click();
    // click() calls its handlers before it returns, so the purchase is already recorded.
    EXPECT_EQ(bought, QStringList{QStringLiteral("velmora")});
}

TEST_F(BillingMobileLayoutTest, BothLayoutsShareTheSelectedTab) {
    auto wide = desktop();
    auto narrow = mobile();
    // The change goes from the desktop bar to the controller, and from there to the mobile bar.
    wide->histories()->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(tabs.index(), 1);
    EXPECT_EQ(narrow->histories()->tabBar()->currentIndex(), 1);
    // A layout built after the change must start on the controller's tab, not on the first one.
    auto later = mobile();
    EXPECT_EQ(later->histories()->tabBar()->currentIndex(), 1);
    later->histories()->tabBar()->setCurrentIndex(0);
    EXPECT_EQ(wide->histories()->tabBar()->currentIndex(), 0);
}

} // namespace QV_UNIT_ID
} // namespace
