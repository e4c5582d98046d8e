/*
 * Builds subscription cards from a billing profile, the fixture's texts and its clock, then finds
 * the child widgets by object name and compares what they show. The expected dates are worked out
 * from the fixture's now, so that value and the clock given to the card have to agree. The first
 * two tests run tables of profiles through the desktop form. The others drive one card through a
 * change of state: checkout starting and ending, or a subscription id being taken away.
 */
#include "billing/screens/subscription_card.h"
#include "billing_widgets_fixture.h"
#include "screenshot.h"
#include "wait_until.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace billing = quorvantis::billing;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class SubscriptionCardTest : public quorvantis::testing::BillingWidgetsFixture {
protected:
    QString shown(const billing::SubscriptionCard& card, const char* part) {
        auto* label =
            card.findChild<QLabel*>(QStringLiteral("billingDesktopSubscription") + QLatin1String(part));
        return label != nullptr ? label->text() : QStringLiteral("<none>");
    }
};

struct CardCase {
    const char* name;
    billing::BillingProfile profile;
    // Offsets from now in days, or the literal texts.
    QString start;
    // One expected text for two labels, since NextCredits and NextDue must show the same date.
    QString nextDue;
    QString reference;
};

// A period end in the profile is shown as it is, even when it has passed. Without one, whole
// periods are added to the start until the result lies after now: a start 45 days back gives -45,
// -15, then +15 days. A start still ahead is itself the next date. With neither date the card
// shows one period back and one period forward.
TEST_F(SubscriptionCardTest, DatesAndReferenceFollowTheProfileAndTheClock) {
    constexpr qint64 period = billing::SubscriptionCard::periodMs;
    // Takes the id by value and moves it into the profile. Leaving it out gives a profile without
    // an id, for which the reference reads N/A.
    const auto profile = [](std::optional<qint64> start, std::optional<qint64> end,
                            std::optional<QString> id = std::nullopt) {
        billing::BillingProfile p;
        p.plan = QStringLiteral("velmora");
        p.subscriptionStart = start;
        p.subscriptionPeriodEnd = end;
        p.subscriptionId = std::move(id);
        return p;
    };
    const std::vector<CardCase> cases = {
        {"no dates", profile({}, {}), day(now - 30 * dayMs), day(now + 30 * dayMs), QStringLiteral("N/A")},
        {"started 45 days ago", profile(now - 45 * dayMs, {}), day(now - 45 * dayMs), day(now + 15 * dayMs),
         QStringLiteral("N/A")},
        {"started exactly one period ago", profile(now - period, {}), day(now - period), day(now + period),
         QStringLiteral("N/A")},
        {"starts ahead", profile(now + 5 * dayMs, {}), day(now + 5 * dayMs), day(now + 5 * dayMs),
         QStringLiteral("N/A")},
        {"period end passed", profile(now - 90 * dayMs, now - 10 * dayMs), day(now - 90 * dayMs),
         day(now - 10 * dayMs), QStringLiteral("N/A")},
        {"reference of 10", profile({}, {}, QStringLiteral("sub_123456")), day(now - period),
         day(now + period), QStringLiteral("sub_123456")},
        {"reference of 11", profile({}, {}, QStringLiteral("sub_1234567")), day(now - period),
         day(now + period), QStringLiteral("sub_123456...")},
    };
    for (const CardCase& row : cases) {
        SCOPED_TRACE(row.name);
        billing::SubscriptionCard card(texts, billing::BillingLayoutForm::desktop, clock);
        card.setProfile(row.profile);
        EXPECT_EQ(shown(card, "Start"), row.start);
        EXPECT_EQ(shown(card, "NextCredits"), row.nextDue);
        EXPECT_EQ(shown(card, "NextDue"), row.nextDue);
        // Ten characters fit whole. From eleven on the first ten are kept and three dots follow,
        // so sub_1234567 becomes sub_123456...
        EXPECT_EQ(shown(card, "Reference"), row.reference);
        EXPECT_EQ(shown(card, "Storage"), QStringLiteral("5.0 Go"));
        EXPECT_EQ(shown(card, "Status"), texts.tr("ui.billing_desktop_layout.abonnement_actif"));
    }
    // A step equal to now is passed over.
    billing::BillingProfile exact = profile(now - 2 * period, {});
    // From two periods back the steps fall on -2, -1, 0 and +1 periods. The step at 0 equals now
    // and doesn't count as ahead, which leaves +1.
    EXPECT_EQ(billing::SubscriptionCard::nextDueOf(exact, now), now + period);
    // nextDueOf invents no date for an empty profile. The 30 days ahead seen in the "no dates" row
    // therefore come from the card, not from this function.
    EXPECT_EQ(billing::SubscriptionCard::nextDueOf(billing::BillingProfile{}, now), std::nullopt);
    EXPECT_EQ(billing::SubscriptionCard::dateText(std::nullopt), QStringLiteral("N/A"));
}

// The status, badge and description hold only the last part of a translation key, which the test
// completes and translates. The storage holds the finished text, because 5.0 Go isn't looked up
// while the unlimited wording is.
struct PlanCase {
    const char* name;
    const char* plan;
    bool cancelled;
    const char* status;
    const char* badge;
    const char* description;
    QString storage;
};

// The tarsil row expects the same badge, description and storage as velmora, so that plan has no
// texts of its own here. Cancelling changes the status, dates, footer and button but leaves badge,
// description and storage alone.
TEST_F(SubscriptionCardTest, PlanAndStateChooseTheTextsAndTheCancelButton) {
    const std::vector<PlanCase> cases = {
        {"dax", "dax", false, "abonnement_professionnel_2", "dax_torel", "acces_illimite_avec_allocations_et",
         texts.tr("ui.billing_desktop_layout.illimite")},
        {"dax cancelled", "dax", true, "abonnement_dax_resilie", "dax_torel",
         "acces_illimite_avec_allocations_et", texts.tr("ui.billing_desktop_layout.illimite")},
        {"tarsil", "tarsil", false, "abonnement_actif", "velmora", "formule_velmora_mensuelle_incluant_3",
         QStringLiteral("5.0 Go")},
        {"velmora cancelled", "velmora", true, "abonnement_velmora_resilie", "velmora",
         "formule_velmora_mensuelle_incluant_3", QStringLiteral("5.0 Go")},
    };
    const auto key = [](const char* slug) {
        return QStringLiteral("ui.billing_desktop_layout.") + QLatin1String(slug);
    };
    for (const PlanCase& row : cases) {
        SCOPED_TRACE(row.name);
        billing::BillingProfile profile;
        profile.plan = QString::fromLatin1(row.plan);
        profile.subscriptionPeriodEnd = now + 12 * dayMs;
        profile.cancelAtPeriodEnd = row.cancelled;
        billing::SubscriptionCard card(texts, billing::BillingLayoutForm::desktop, clock);
        card.resize(420, 460);
        // isVisible is true only for a widget whose parents are shown too, so without this call
        // the check on the cancel button would fail for active plans.
        card.show();
        card.setProfile(profile);
        EXPECT_EQ(shown(card, "Status"), texts.tr(key(row.status)));
        EXPECT_EQ(shown(card, "Plan"), texts.tr(key(row.badge)));
        EXPECT_EQ(shown(card, "Description"), texts.tr(key(row.description)));
        EXPECT_EQ(shown(card, "Storage"), row.storage);
        auto* cancel = card.findChild<QPushButton*>(QStringLiteral("billingDesktopSubscriptionCancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->isVisible(), !row.cancelled);
        const QString disabled = texts.tr(key("desactive"));
        // Once cancelled, both date labels give way to the disabled wording although the profile
        // still has its period end. That date, 12 days ahead, moves to the footer as the day the
        // plan stays active until.
        EXPECT_EQ(shown(card, "NextCredits"), row.cancelled ? disabled : day(now + 12 * dayMs));
        EXPECT_EQ(shown(card, "NextDue"), row.cancelled ? disabled : day(now + 12 * dayMs));
        EXPECT_EQ(shown(card, "Footer"), row.cancelled
                                             ? texts.tr(key("resilie_actif_jusqu_au"),
                                                        {{QStringLiteral("date"), day(now + 12 * dayMs)}})
                                             : texts.tr(key("votre_formule_est_renouvelee_automatique")));
        if (row.cancelled) {
            saveScreenshot(card,
                           QStringLiteral("subscription_card_cancelled_%1").arg(QLatin1String(row.plan)));
        }
    }
}

TEST_F(SubscriptionCardTest, CancelIsDisabledWhileBusyAndAsksOnlyWhenPressable) {
    billing::BillingProfile profile;
    profile.plan = QStringLiteral("velmora");
    billing::SubscriptionCard card(texts, billing::BillingLayoutForm::desktop, clock);
    card.setProfile(profile);
    int asked = 0;
    QObject::connect(&card, &billing::SubscriptionCard::cancelRequested, [&] { ++asked; });
    auto* cancel = card.findChild<QPushButton*>(QStringLiteral("billingDesktopSubscriptionCancel"));
    card.setCheckoutInProgress(true);
    EXPECT_FALSE(cancel->isEnabled());
    // QAbstractButton::click does nothing on a disabled button, so the count stays at 0 here. The
    // same call after checkout ends must raise it to exactly 1.
    cancel->click();
    EXPECT_EQ(asked, 0);
    card.setCheckoutInProgress(false);
    cancel->click();
    EXPECT_EQ(asked, 1);
}

TEST_F(SubscriptionCardTest, TheReferenceRowCopiesTheWholeIdOnlyWhenThereIsOne) {
    billing::BillingProfile profile;
    profile.plan = QStringLiteral("velmora");
    // Eleven characters, one more than the row shows in full. Copying the label's text instead of
    // the profile's id would put the shortened form on the clipboard and fail the test.
    profile.subscriptionId = QStringLiteral("sub_1234567");
    billing::SubscriptionCard card(texts, billing::BillingLayoutForm::mobile, clock);
    card.resize(360, 460);
    card.show();
    card.setProfile(profile);
    auto* row = card.findChild<QWidget*>(QStringLiteral("billingMobileSubscriptionReferenceRow"));
    ASSERT_NE(row, nullptr);
    // A known text put there first proves that the click replaced it, whatever the clipboard held
    // before.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(waitUntil(
        [] { return QGuiApplication::clipboard()->text() == QStringLiteral("sub_1234567"); }, 5000));
    EXPECT_TRUE(
        card.findChild<QLabel*>(QStringLiteral("billingMobileSubscriptionCopyReference"))->isVisible());

    profile.subscriptionId.reset();
    // The card gets the new profile while the test keeps using the row pointer found earlier, so
    // setProfile has to update that row in place rather than build another.
    card.setProfile(profile);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(row, Qt::LeftButton);
    // Lets pending events run, so that a copy made late would be seen by the check below.
    QApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(row->isEnabled());
    EXPECT_FALSE(
        card.findChild<QLabel*>(QStringLiteral("billingMobileSubscriptionCopyReference"))->isVisible());
}

} // namespace QV_UNIT_ID
} // namespace
