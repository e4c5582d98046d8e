/*
 * Runs the admin accounts section, the overview and the plan adjustment sheet over the sample
 * accounts in a real window. The fixture stands in for the screen: the section reports each
 * search, filter, sort or adjustment through a handler, the handler stores it in the fixture, and
 * the section is shown again from the stored state. Tests act on the widgets and then read either
 * the cards or the stored accounts. Account numbers count from 1 and follow the position in the
 * accounts vector, not the order on screen.
 */
#include "../../../support/python_runner.h"
#include "../../../support/screenshot.h"
#include "../../../support/wait_until.h"
#include "dashboards/admin/admin_account_card.h"
#include "dashboards/admin/admin_accounts_section.h"
#include "dashboards/admin/admin_metric_tile.h"
#include "dashboards/admin/admin_overview_section.h"
#include "dashboards/admin/admin_share_bar.h"
#include "dashboards/admin/plan_adjustment_dialog.h"
#include "dashboards/admin/sample_admin_dashboard_source.h"
#include "dashboards/admin/show_plan_adjustment.h"
#include "dashboards/admin/size_segment_bar.h"
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "navigation/snack_bar.h"
#include "theme/palette.h"
#include "widgets/step_slider.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace fw = quorvantis::framework;
using quorvantis::dashboards::AdminAccount;
using quorvantis::dashboards::AdminAccountCard;
using quorvantis::dashboards::AdminAccountsSection;
using quorvantis::dashboards::PlanAdjustment;
using quorvantis::dashboards::PlanAdjustmentDialog;
using quorvantis::dashboards::SampleAdminDashboardSource;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The accounts section over the sample as the screen holds it: every handler sets its value and shows
// the section again.
class AccountsWindow : public ::testing::Test {
protected:
    // The language is set before the section is built, so its texts are French from the start.
    // Handlers are filled in completely before they are moved into the section.
    void SetUp() override {
        localisation.initialise();
        localisation.setLanguage(QStringLiteral("fr"));
        AdminAccountsSection::Handlers handlers;
        handlers.setAccountSearch = [this](const QString& text) {
            search = text, reshow();
        };
        handlers.setPlanFilter = [this](const QString& value) {
            filter = value, reshow();
        };
        handlers.setSortKey = [this](const QString& value) {
            sortKey = value, reshow();
        };
        // The account is written through the reference, so the change reaches the fixture's vector
        // only if the section passes on the very elements it was shown. The tests that apply an
        // adjustment read the vector afterwards and depend on this.
        handlers.writePlanAdjustment = [this](AdminAccount& account, const PlanAdjustment& values) {
            account.creditBalance = values.creditBalance;
            account.monthlyCreditsQuota = values.monthlyCreditsQuota;
            account.customPriceEur = values.customPriceEur;
            account.storageLimitMb = values.storageLimitMb;
            reshow();
        };
        section = new AdminAccountsSection(localisation, std::move(handlers));
        auto* scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        // The scroll area takes ownership of the section here and is itself a child of the window.
        // The raw section pointer is therefore never deleted by the fixture.
        scroll->setWidget(section);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        reshow();
        window.resize(600, 900);
        window.show();
        // Waits for the window to be on screen, since visibility checks, positions and screenshots
        // need it shown and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Passes the whole stored state each time. After changing accounts directly a test has to call
    // this itself, as no handler has run.
    void reshow() { section->showAccounts(accounts, search, filter, sortKey); }
    AdminAccountCard* card(int number) const {
        return section->findChild<AdminAccountCard*>(QStringLiteral("adminAccountCard%1").arg(number));
    }
    // Gives the account numbers in the order shown. Each number is the distance of the card's
    // account from the start of the vector, plus one: the eighth element lies 7 places in and
    // yields 8. This works only while cards refer to the vector's own elements and not to copies.
    std::vector<int> shownNumbers() const {
        std::vector<int> numbers;
        for (AdminAccountCard* shown : section->shownCards()) {
            numbers.push_back(int(&shown->account() - accounts.data()) + 1);
        }
        return numbers;
    }
    // processEvents leaves the closed sheet's deletion alone; this runs it.
    bool sheetGone() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.findChild<PlanAdjustmentDialog*>() == nullptr;
    }
    // Clicks the card's adjust button and waits for the sheet's dialog. The result of the wait is
    // dropped because the second lookup gives null if the dialog never came, so callers must check
    // the pointer before using it.
    PlanAdjustmentDialog* openAdjustment(int number) {
        card(number)->adjustButton()->click();
        waitUntil([this] { return window.findChild<PlanAdjustmentDialog*>() != nullptr; });
        return window.findChild<PlanAdjustmentDialog*>();
    }

    // The order of these members matters. The temporary directory must exist before the
    // localisation is given a path inside it. On the way out, members go in reverse, so the window
    // and its cards are destroyed before the accounts and the localisation they use.
    QTemporaryDir settings;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName)};
    std::vector<AdminAccount> accounts = SampleAdminDashboardSource().loadAccounts();
    QString search;
    QString filter = QStringLiteral("all");
    QString sortKey = QStringLiteral("date_desc");
    QWidget window;
    AdminAccountsSection* section = nullptr;
};

using AdminDashboardCardsTest = AccountsWindow;

// What each sample card must show, worked out by Python's decimal arithmetic (half away from zero).
QJsonArray expectedFigures(const std::vector<AdminAccount>& accounts) {
    // Each account becomes one row of balance, price, used and limit, in the order in which the
    // script unpacks it. Results come back in the same order, so index i in both lists means the
    // same account.
    QJsonArray input;
    for (const AdminAccount& a : accounts) {
        input.append(QJsonArray{a.creditBalance, a.customPriceEur, a.storageUsedMb, a.storageLimitMb});
    }
    const auto python = PythonRunner::find({QStringLiteral("decimal")});
    EXPECT_TRUE(python.has_value());
    // Decimal takes the exact binary value, so 1.005, stored slightly below that, becomes 1.00 and
    // not 1.01. The percentage is first rounded to nine decimals and then cut: a ratio of 0.29
    // times 100 gives 28.999999999999996, which would be cut to 28 without the first rounding. The
    // balance goes through float because a whole number may arrive from JSON as an integer and
    // would print as 450 instead of 450.0. Megabytes are divided by 1000, not 1024.
    const auto result = python->run(
        QStringLiteral(
            "import json, sys\n"
            "from decimal import Decimal, ROUND_HALF_UP, ROUND_DOWN\n"
            "def fixed(x, n): return str(Decimal(x).quantize(Decimal(1).scaleb(-n), ROUND_HALF_UP))\n"
            "out = []\n"
            "for balance, price, used, limit in json.load(sys.stdin):\n"
            "    ratio = min(max(used / limit, 0.0), 1.0)\n"
            "    percent = Decimal(100 * ratio).quantize(Decimal('1e-9'), ROUND_HALF_UP)\n"
            "    out.append({'balance': repr(float(balance)) + ' QRV', 'price': fixed(price, 2),\n"
            "                'used': fixed(used / 1000, 2), 'limit': fixed(limit / 1000, 1),\n"
            "                'percent': str(int(percent.to_integral_value(ROUND_DOWN))), 'warn': ratio > "
            "0.85})\n"
            "print(json.dumps(out))\n"),
        {}, QJsonDocument(input).toJson());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QJsonDocument::fromJson(result.out).array();
}

TEST_F(AdminDashboardCardsTest, EveryCardShowsItsFiguresAsDecimalArithmeticWritesThem) {
    // Adds an account that sits on two limits: 425 of 500 is exactly 0.85, and 1.005 tests the
    // rounding of the price. Growing the vector can move its elements, so the section must be
    // shown again before a card is read.
    accounts.push_back({QStringLiteral("seuil@courriel.example"), QStringLiteral("tarsil"), 2, 0, 425, 500,
                        1.005, QDateTime(QDate(2026, 6, 1), QTime(0, 0))});
    reshow();
    const QJsonArray expected = expectedFigures(accounts);
    // Nine sample accounts and the one added. The assertion also stops the test before the loop if
    // the script gave no usable list.
    ASSERT_EQ(expected.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(accounts[std::size_t(i)].email.toStdString());
        const QJsonObject figures = expected[i].toObject();
        AdminAccountCard* shown = card(i + 1);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->tile(0)->value(), figures["balance"].toString());
        EXPECT_EQ(shown->tile(2)->value(),
                  localisation.tr("ui.admin_dashboard_screen.mois_2",
                                  {{"customPriceEur", figures["price"].toString()}}));
        EXPECT_EQ(shown->storageText()->text(),
                  localisation.tr("ui.admin_dashboard_screen.go_go",
                                  {{"storageUsedGb", figures["used"].toString()},
                                   {"storageLimitGb", figures["limit"].toString()},
                                   {"toInt", figures["percent"].toString()}}));
        // Above 0.85 both the bar and its text turn coral. At or below it the bar is green while
        // the text keeps the ordinary ink colour, so the two need separate expectations.
        const QColor colour = figures["warn"].toBool() ? fw::Palette::adminCoral : fw::Palette::successGreen;
        EXPECT_EQ(shown->storageBar()->fill(), colour);
        EXPECT_EQ(shown->storageText()->palette().color(QPalette::WindowText),
                  figures["warn"].toBool() ? fw::Palette::adminCoral : fw::Palette::ink);
    }
    // The Part's own examples among them.
    EXPECT_EQ(card(1)->tile(0)->value(), "450.0 QRV");
    EXPECT_TRUE(card(1)->storageText()->text().startsWith("1.24 / 10.0"));
    // This account's limit is 50 MB, or 0.05 GB. Used space has two decimals but the limit only
    // one, so the limit reads 0.1.
    EXPECT_TRUE(card(3)->storageText()->text().startsWith("0.05 / 0.1"));
    EXPECT_TRUE(card(9)->storageText()->text().contains("(29"));
    EXPECT_EQ(card(10)->storageBar()->fill(), fw::Palette::successGreen) << "exactly 0.85 is not above it";
}

// The two zones lie near the opposite ends of the range of offsets, 14 hours ahead of UTC and
// about 10 behind. A date that passed through UTC on its way to the label would slip to a
// neighbouring day in at least one of them.
TEST_F(AdminDashboardCardsTest, TheCreationDateIsTheLocalDayWhateverTheTimeZone) {
    const QByteArray zone = qgetenv("TZ");
    for (const char* tz : {"Pacific/Kiritimati", "America/Adak"}) {
        SCOPED_TRACE(tz);
        qputenv("TZ", tz);
        // The C library has to be told to read TZ again. The sample is loaded only afterwards, so
        // that its local midnights are built in the new zone.
        tzset();
        const std::vector<AdminAccount> local = SampleAdminDashboardSource().loadAccounts();
        EXPECT_EQ(local[0].createdAt.time(), QTime(0, 0));
        AdminAccount first = local[0];
        AdminAccountCard shown(localisation, first, 1, {});
        EXPECT_EQ(shown.findChild<QLabel*>("adminAccountCard1Created")->text(),
                  localisation.tr("ui.admin_dashboard_screen.cree_le", {{"formattedDate", "15/03/2026"}}));
    }
    // Puts the process back as it was, removing the variable if the saved value is null. The
    // second tzset keeps the changed zone from reaching later tests.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
}

TEST_F(AdminDashboardCardsTest, SearchChipsAndOrderKeepOneCardPerRecord) {
    AdminAccountCard* first = card(1);
    section->searchField()->setText(QStringLiteral("COURRIEL"));
    // Capitals in the search match addresses in small letters, and the five hits keep the
    // date_desc order of the fixture.
    EXPECT_EQ(shownNumbers(), (std::vector<int>{8, 3, 6, 9, 2}));
    // A single space isn't trimmed away. It is searched for as typed and matches no account, which
    // is how the test reaches the empty state.
    section->searchField()->setText(QStringLiteral(" "));
    EXPECT_TRUE(shownNumbers().empty());
    EXPECT_TRUE(section->findChild<QWidget*>("adminAccountsEmpty")->isVisible());
    EXPECT_EQ(section->findChild<QLabel*>("adminAccountsCount")->text(),
              localisation.tr("ui.admin_dashboard_screen.trouve_s", {{"length", "0"}}));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("admin_accounts_empty_fr"));
    // The clear button is a QAction of the line edit, so it is picked out by object name from the
    // field's actions. Triggering it must also send the empty text through the search handler, as
    // the stored search shows.
    for (QAction* action : section->searchField()->actions()) {
        if (action->objectName() == "adminAccountSearchClear") {
            action->trigger();
        }
    }
    EXPECT_EQ(search, "");
    section->findChild<QPushButton*>("adminPlanChip_tarsil")->click();
    EXPECT_EQ(shownNumbers(), (std::vector<int>{8, 3}));
    section->findChild<QPushButton*>("adminPlanChip_all")->click();
    EXPECT_EQ(shownNumbers().size(), 9U);
    // Account 1 was left out by both the search and the tarsil chip. The same pointer afterwards
    // means its card was kept for reuse, not built anew.
    EXPECT_EQ(card(1), first) << "the same card for the same record";
}

TEST_F(AdminDashboardCardsTest, TheOverviewShowsItsFiguresAsGiven) {
    // A second localisation with a settings file name of its own, so that setting it to ar doesn't
    // touch the fixture's French one.
    fw::Localisation english(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                             settings.filePath(QStringLiteral("other.json")));
    english.initialise();
    english.setLanguage(QStringLiteral("ar"));
    quorvantis::dashboards::AdminOverviewSection overview(english,
                                                          SampleAdminDashboardSource().loadOverview());
    overview.resize(800, 900);
    overview.show();
    const char* percents[] = {"65%", "20%", "10%", "5%"};
    // The widgets are numbered from 1, hence i + 1. Their texts are expected unchanged under ar,
    // with ordinary digits and decimal commas.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(overview.findChild<QLabel*>(QStringLiteral("adminSizeSegment%1Percent").arg(i + 1))->text(),
                  percents[i]);
    }
    EXPECT_EQ(overview.findChild<QLabel*>("adminKpiCard1Value")->text(), QString::fromUtf8("1 498,90 €"));
    EXPECT_EQ(overview.findChild<QLabel*>("adminKpiCard4Value")->text(), "0,0042 QRV");
    EXPECT_EQ(overview.findChild<QLabel*>("adminProofType2Share")->text(), "28%");
    const auto* bar = overview.findChild<quorvantis::dashboards::AdminShareBar*>("adminSizeSegment4Bar");
    // The fourth segment holds 5%, a twentieth of the bar. Comparing with the bar's real width
    // keeps the check independent of the layout: a bar 200 wide would be filled for 10.
    EXPECT_DOUBLE_EQ(bar->fillWidth(), bar->width() / 20.0);
}

using PlanAdjustmentTest = AccountsWindow;

// Opens the sheet and applies it without touching a slider. The values handed back must be the
// account's own, not the nearest step or the end of a slider's range: 9.9 stays 9.9 and 1200 stays
// 1200.
TEST_F(PlanAdjustmentTest, ApplyingUntouchedHandsBackTheAccountsOwnValuesEvenBetweenStepsOrOutOfRange) {
    struct Case {
        const char* name;
        int number;
        // When set, replaces the sample's balance before the sheet is opened.
        std::optional<double> balance;
        PlanAdjustment expected;
    } cases[] = {
        {"a balance between two steps", 4, std::nullopt, {999, 500, 0, 50000}},
        {"a price between two steps", 3, std::nullopt, {1, 0, 9.9, 50}},
        {"a balance above the range", 4, 1200, {1200, 500, 0, 50000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.balance) {
            accounts[std::size_t(c.number - 1)].creditBalance = *c.balance;
            reshow();
        }
        PlanAdjustmentDialog* dialog = openAdjustment(c.number);
        ASSERT_NE(dialog, nullptr);
        if (c.balance) {
            fw::StepSlider* balance = dialog->slider(0);
            // The thumb stops 12 pixels short of the right edge, its place for the top of the
            // range. Only the drawing is limited, since the 1200 must still come back when
            // applied.
            EXPECT_NEAR(balance->thumbCentre().x(), balance->width() - 12, 0.01) << "at the end of the range";
        }
        dialog->findChild<QPushButton*>("planAdjustmentApply")->click();
        const AdminAccount& account = accounts[std::size_t(c.number - 1)];
        EXPECT_EQ(account.creditBalance, c.expected.creditBalance);
        EXPECT_EQ(account.monthlyCreditsQuota, c.expected.monthlyCreditsQuota);
        EXPECT_EQ(account.customPriceEur, c.expected.customPriceEur);
        EXPECT_EQ(account.storageLimitMb, c.expected.storageLimitMb);
        ASSERT_TRUE(waitUntil([this] { return fw::SnackBar::current(window) != nullptr; }));
        EXPECT_EQ(fw::SnackBar::current(window)->text(),
                  localisation.tr("ui.admin_dashboard_screen.allocations_et_tarifs_modifies_avec",
                                  {{"email", account.email}}));
        // The next row looks for a dialog by type, so the closed one has to be deleted first or it
        // could be found again.
        waitUntil([this] { return sheetGone(); });
    }
}

// Account 3 has a limit of 50 MB, the lowest the slider goes. Left therefore changes nothing and
// the text stays at 0.1. One step right gives 50 + 499.5 = 549.5 MB, shown as 0.5.
TEST_F(PlanAdjustmentTest, TheStorageSliderStartsAtFiftyMegabytesAndStepsBy499AndAHalf) {
    PlanAdjustmentDialog* dialog = openAdjustment(3);
    ASSERT_NE(dialog, nullptr);
    fw::StepSlider* storage = dialog->slider(3);
    storage->setFocus();
    QTest::keyClick(storage, Qt::Key_Left);
    EXPECT_EQ(dialog->valueText(3)->text(),
              localisation.tr("ui.admin_dashboard_screen.go", {{"toStringAsFixed", "0.1"}}));
    QTest::keyClick(storage, Qt::Key_Right);
    EXPECT_EQ(dialog->state().storageLimitMb, 549.5);
    EXPECT_EQ(dialog->valueText(3)->text(),
              localisation.tr("ui.admin_dashboard_screen.go", {{"toStringAsFixed", "0.5"}}));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("admin_plan_adjustment_fr"));
}

// Leaves the sheet in four ways that aren't Apply. Each time the stored balance must match the
// copy taken at the start, and no snack bar may appear.
TEST_F(PlanAdjustmentTest, EscapeDraggingDownAndTheBackdropChangeNothing) {
    const AdminAccount before = accounts[6];
    for (const char* way : {"escape", "drag", "backdrop", "cancel"}) {
        SCOPED_TRACE(way);
        PlanAdjustmentDialog* dialog = openAdjustment(7);
        ASSERT_NE(dialog, nullptr);
        // Sends the balance slider a key first, so that closing has an edit to throw away.
        QTest::keyClick(dialog->slider(0), Qt::Key_Left);
        auto* sheet = window.findChild<fw::BottomSheet*>("bottomSheet");
        const std::string chosen = way;
        if (chosen == "escape") {
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else if (chosen == "drag") {
            QWidget* handle = dialog->findChild<QWidget*>("planAdjustmentDragHandle");
            // Drags from 5 to 120 pixels down the handle. No release is sent, so the move alone
            // has to close the sheet.
            QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(handle->width() / 2, 5));
            QTest::mouseMove(handle, QPoint(handle->width() / 2, 120));
        } else if (chosen == "backdrop") {
            // A point close to the sheet's top left corner, which the test takes to be backdrop
            // and not dialog.
            QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            dialog->findChild<QPushButton*>("planAdjustmentCancel")->click();
        }
        ASSERT_TRUE(waitUntil([this] { return sheetGone(); }));
        EXPECT_EQ(accounts[6].creditBalance, before.creditBalance);
        EXPECT_EQ(fw::SnackBar::current(window), nullptr);
    }
}

TEST_F(PlanAdjustmentTest, ACardWhoseBalanceIsRaisedAboveEveryOtherMovesFirstUnderTheBalanceOrder) {
    section->findChild<QComboBox*>("adminSortMenu")->setCurrentIndex(4);
    // setCurrentIndex doesn't emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand.
    emit section->findChild<QComboBox*>("adminSortMenu")->activated(4);
    EXPECT_EQ(sortKey, "balance_desc");
    EXPECT_EQ(shownNumbers().front(), 4);
    PlanAdjustmentDialog* dialog = openAdjustment(7);
    ASSERT_NE(dialog, nullptr);
    // Goes to the end and then presses Right twenty more times. The balance must stand at exactly
    // 1000, one more than the 999 of account 4, which leads until then.
    QTest::keyClick(dialog->slider(0), Qt::Key_End);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(dialog->slider(0), Qt::Key_Right);
    }
    EXPECT_EQ(dialog->state().creditBalance, 1000);
    dialog->findChild<QPushButton*>("planAdjustmentApply")->click();
    // Read straight after the click, without waiting: applying has to write the account and sort
    // the cards again within the same call.
    EXPECT_EQ(shownNumbers().front(), 7);
    EXPECT_EQ(card(7)->tile(0)->value(), "1000.0 QRV");
}

} // namespace QV_UNIT_ID
} // namespace
