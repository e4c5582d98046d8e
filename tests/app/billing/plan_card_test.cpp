/*
 * Builds the three plan offers from translations and callbacks, then puts them into cards to check
 * what the user sees and can press. The offers are tested as plain data first: order, prices,
 * labels and the callback behind each action. The card tests then cover when the button is
 * enabled, how the desktop and mobile forms differ, and how a long title is cut.
 */
#include "billing/screens/line_clamp_label.h"
#include "billing/screens/plan_card.h"
#include "billing/screens/plan_offer.h"
#include "billing_widgets_fixture.h"
#include "screenshot.h"

#include <QLabel>
#include <QPushButton>

namespace billing = quorvantis::billing;
using quorvantis::testing::saveScreenshot;

namespace {
namespace QV_UNIT_ID {

class PlanCardTest : public quorvantis::testing::BillingWidgetsFixture {
protected:
    QStringList calls;
    // The first and third callbacks write to calls, as "id=name" and "quote", so one list shows
    // both what ran and in which order. The second does nothing and leaves no trace there.
    billing::BillingActions actions{
        [this](const QString& id, const QString& name) { calls.append(id + u'=' + name); }, [] {},
        [this] {
            calls.append(QStringLiteral("quote"));
        }};
};

TEST_F(PlanCardTest, TheThreeOffersInTheirOrderWithTheirPricesAndActions) {
    for (const char* language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        texts.setLanguage(QString::fromLatin1(language));
        const auto offers = billing::PlanOffer::offers(texts, billing::BillingLayoutForm::desktop, actions);
        // Stops the test on a shorter list, which the indexes below would read past.
        ASSERT_EQ(offers.size(), 3u);
        EXPECT_EQ(offers[0].id, QStringLiteral("tarsil"));
        EXPECT_EQ(offers[1].id, QStringLiteral("velmora"));
        EXPECT_EQ(offers[2].id, QStringLiteral("dax"));
        const bool french = QLatin1String(language) == QLatin1String("fr");
        EXPECT_EQ(offers[0].price, french ? QStringLiteral("9,90\u00A0€") : QStringLiteral("€9.90"));
        EXPECT_EQ(offers[1].price, french ? QStringLiteral("19,90\u00A0€") : QStringLiteral("€19.90"));
        // This offer has no amount: its price is a translated text, so it needs no case per
        // language.
        EXPECT_EQ(offers[2].price, texts.tr("ui.billing_desktop_layout.sur_devis"));
        // The two literals read the same in every language.
        EXPECT_EQ(offers[1].unit, QStringLiteral("/ mois"));
        EXPECT_EQ(offers[1].buttonLabel, QStringLiteral("S'abonner"));
        EXPECT_FALSE(offers[0].recommended);
        EXPECT_TRUE(offers[1].recommended);
        EXPECT_FALSE(offers[2].recommended);
    }
    const auto mobile = billing::PlanOffer::offers(texts, billing::BillingLayoutForm::mobile, actions);
    EXPECT_EQ(mobile[0].title, texts.tr("ui.billing_mobile_layout.offre_tarsil"));
    // Empties the log so that it holds just what the three actions below add, in offer order.
    calls.clear();
    for (const auto& offer : mobile) {
        offer.action();
    }
    // The name given to the callback has its own translation entry: for tarsil it is
    // offre_tarsil_2, while the title checked above is offre_tarsil.
    EXPECT_EQ(calls, (QStringList{
                         QStringLiteral("tarsil=") + texts.tr("ui.billing_mobile_layout.offre_tarsil_2"),
                         QStringLiteral("velmora=") + texts.tr("ui.billing_mobile_layout.abonnement_velmora"),
                         QStringLiteral("quote")}));
}

TEST_F(PlanCardTest, ButtonsNeedAnActionAndNoRequestOnItsWay) {
    auto offers = billing::PlanOffer::offers(texts, billing::BillingLayoutForm::desktop, actions);
    billing::PlanCard dax(offers[2], billing::BillingLayoutForm::desktop);
    EXPECT_TRUE(dax.button()->isEnabled());
    dax.setCheckoutInProgress(true);
    EXPECT_FALSE(dax.button()->isEnabled());
    // Qt ignores click() on a disabled button, so the log has to stay empty until the progress
    // flag is cleared.
    dax.button()->click();
    EXPECT_TRUE(calls.isEmpty());
    dax.setCheckoutInProgress(false);
    dax.button()->click();
    EXPECT_EQ(calls, QStringList{QStringLiteral("quote")});
    // Without an action the button stays disabled even though no checkout is in progress.
    offers[0].action = {};
    billing::PlanCard idle(offers[0], billing::BillingLayoutForm::desktop);
    EXPECT_FALSE(idle.button()->isEnabled());
    EXPECT_EQ(idle.findChild<QLabel*>(QStringLiteral("billingDesktopTarsilBadge")), nullptr);
    // The offer was built for the desktop, but the card's own form decides the badge's object name
    // and the button height, 46 here against 44 on the desktop. The badge is there because this
    // offer is the recommended one.
    billing::PlanCard velmora(offers[1], billing::BillingLayoutForm::mobile);
    EXPECT_NE(velmora.findChild<QLabel*>(QStringLiteral("billingMobileVelmoraBadge")), nullptr);
    EXPECT_EQ(velmora.button()->height(), 46);
    EXPECT_EQ(dax.button()->height(), 44);
}

TEST_F(PlanCardTest, ALongTitleIsCutAfterTwoLinesOnTheDesktopOnly) {
    auto offers = billing::PlanOffer::offers(texts, billing::BillingLayoutForm::desktop, actions);
    offers[0].title =
        QStringLiteral("Une offre au titre très long qui ne tient pas sur deux lignes d'une carte étroite");
    billing::PlanCard desktop(offers[0], billing::BillingLayoutForm::desktop);
    billing::PlanCard mobile(offers[0], billing::BillingLayoutForm::mobile);
    for (billing::PlanCard* card : {&desktop, &mobile}) {
        // At 220 pixels the title needs more than two lines, which the uncut mobile card confirms
        // below.
        card->resize(220, 420);
        card->show();
    }
    saveScreenshot(desktop, QStringLiteral("plan_card_long_title_desktop"));
    const QStringList cut =
        desktop.findChild<billing::LineClampLabel*>(QStringLiteral("billingDesktopTarsilTitle"))
            ->shownLines();
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut[1].endsWith(QStringLiteral("…")));
    const QStringList whole =
        mobile.findChild<billing::LineClampLabel*>(QStringLiteral("billingMobileTarsilTitle"))->shownLines();
    EXPECT_GT(whole.size(), 2);
    // Joins the lines so that an ellipsis in any of them is found, not just in the last.
    EXPECT_FALSE(whole.join(u' ').contains(QStringLiteral("…")));
}

} // namespace QV_UNIT_ID
} // namespace
