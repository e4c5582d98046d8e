/*
 * Opens the hub of web captures in a real navigator and checks its empty state, cards, routes and
 * narrow layout. Records are written straight into the store, and the hub reads them when it opens
 * and again when a page opened from it is closed. The tests use this gap: they save while another
 * page is on top, see the old cards, close the page and wait for the new ones. openHub() comes
 * before the helpers that look inside the hub.
 */
#include "web_capture/hub/web_constat_detail_page.h"
#include "web_capture/hub/web_constat_detail_screen.h"
#include "web_capture/hub/web_constat_display_texts.h"
#include "web_capture/hub/web_constat_hub_card.h"
#include "web_capture/hub/web_constat_hub_screen.h"
#include "web_constat_screens_fixture.h"

#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::runTask;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;
using namespace quorvantis::web_capture;

class WebConstatHubScreenTest : public quorvantis::testing::WebConstatScreensFixture {
protected:
    // Set by openHub(); the helpers below dereference it without a check.
    WebConstatHubScreen* hub = nullptr;

    // A stored capture made by hand: the hub reads only the list.
    WebConstat record(const QString& id, const QString& title, qint64 ageSeconds, bool anchored, int pages) {
        WebConstat made;
        made.id = id;
        made.fileHash = id;
        made.title = title;
        // A larger age gives an older record, which decides its place in the list.
        made.timestamp = now.addSecs(-ageSeconds);
        made.status = anchored ? WebConstatStatus::anchored : WebConstatStatus::draft;
        if (anchored) {
            made.txid = QStringLiteral("Abcdefghijkl_mnopqrstuvwxyz0123456789-ABCDE");
        }
        made.auditReport = {QStringLiteral("127.0.0.1"), 12, false, QStringLiteral("linux Debian"),
                            QStringLiteral("2026-12-16T09:00:00.000Z")};
        for (int i = 0; i < pages; ++i) {
            made.captures.push_back({QStringLiteral("https://example.org/%1").arg(i), QString(), QString(),
                                     QStringLiteral("N/A"), QStringLiteral("2026-12-16T09:00:01.000Z")});
        }
        made.signature = QStringLiteral("ab");
        made.publicKey = QStringLiteral("cd");
        return made;
    }
    // Saves through the service without telling an open hub, so its cards stay as they were until
    // it reloads.
    void store(const WebConstat& constat) { runTask(service->saveWebConstat(constat)); }

    // The size picks the layout: the default is wide enough for the desktop one.
    void openHub(QSize size = {1280, 720}) {
        hub = new WebConstatHubScreen(*scope);
        navigator->push(hub, QStringLiteral("webConstatHub"));
        showNavigator(size);
    }
    QStringList cardTitles() {
        QStringList titles;
        // Cards are numbered from 0 without gaps, so the first missing number ends the list.
        for (int i = 0;; ++i) {
            auto* card = find<WebConstatHubCard>(*hub, QStringLiteral("webConstatHubCard%1").arg(i));
            if (card == nullptr) {
                return titles;
            }
            // The accessible name is read to identify the card, so the check does not depend on
            // how its title is drawn.
            titles << card->accessibleName();
        }
    }
    QString cardText(int index, const char* part) {
        auto* label =
            find<QLabel>(*hub, QStringLiteral("webConstatHubCard%1%2").arg(index).arg(QLatin1String(part)));
        // The marker tells a label that does not exist from one with empty text; a draft's missing
        // txid is checked this way.
        return label == nullptr ? QStringLiteral("<none>") : label->text();
    }
    QString bodyPage() {
        auto* body = find<QStackedWidget>(*hub, QStringLiteral("webConstatHubBody"));
        return body->currentWidget()->objectName();
    }
};

TEST_F(WebConstatHubScreenTest, WithoutCapturesTheEmptyStateShowsAndTheNewCaptureButtonOpensTheCapturePage) {
    openHub();
    EXPECT_EQ(bodyPage(), QStringLiteral("webConstatHubEmpty"));
    EXPECT_EQ(find<QLabel>(*hub, QStringLiteral("webConstatHubEmptyTitle"))->text(),
              tr("web_constat.hub.empty_title"));
    saveScreenshot(*navigator, QStringLiteral("web_capture_hub_empty"), {1280, 720});

    find<QPushButton>(*hub, QStringLiteral("webConstatHubNewButton"))->click();
    // Three routes: the one under the hub, the hub and the capture page.
    ASSERT_TRUE(waitUntil([this] { return navigator->routes().size() == 3; }));
    EXPECT_EQ(navigator->routes().back().name, QStringLiteral("webConstat"));
    EXPECT_EQ(capturePagesMade, 1);

    // A capture saved meanwhile is listed once the capture page is closed, first.
    store(record(QStringLiteral("a1"), QStringLiteral("Older"), 7200, true, 1));
    store(record(QStringLiteral("b2"), QStringLiteral("Just made"), 60, false, 2));
    // The hub under the capture page has not reloaded yet, although two records are stored.
    EXPECT_EQ(bodyPage(), QStringLiteral("webConstatHubEmpty"));
    navigator->pop();
    // The reload ends some time after pop(), so the page is polled and not read at once.
    ASSERT_TRUE(waitUntil([this] { return bodyPage() == QStringLiteral("webConstatHubScroll"); }));
    EXPECT_EQ(cardTitles(), QStringList({QStringLiteral("Just made"), QStringLiteral("Older")}));
}

TEST_F(WebConstatHubScreenTest, DraftAndAnchoredCardsShowTheirIconBadgeCountAndTxid) {
    store(record(QStringLiteral("a1"), QStringLiteral("Anchored offer"), 7200, true, 3));
    store(record(QStringLiteral("d1"),
                 QStringLiteral("A draft whose title is far too long to fit on the one line "
                                "that a card of the hub gives it, so it is cut"),
                 600, false, 1));
    openHub();
    EXPECT_EQ(bodyPage(), QStringLiteral("webConstatHubScroll"));
    ASSERT_EQ(cardTitles().size(), 2);
    struct Case {
        int index;
        const char* icon;
        QString badge;
        QString count;
        QString txid;
    };
    // The draft is 600 seconds old and the anchored capture 7200, so the draft comes first
    // although it was stored second. The anchored txid is cut to its first 12 characters plus
    // "...", and the draft has no txid label at all.
    const Case cases[] = {
        {0, "DraftIcon", tr("web_constat.hub.status_draft"),
         localisation.trPositional("web_constat.hub.captures_count", {QStringLiteral("1")}),
         QStringLiteral("<none>")},
        {1, "AnchoredIcon", tr("web_constat.hub.status_anchored"),
         localisation.trPositional("web_constat.hub.captures_count", {QStringLiteral("3")}),
         QStringLiteral("Abcdefghijkl...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const QString name = QStringLiteral("webConstatHubCard%1").arg(c.index);
        EXPECT_NE(find(*hub, name + QLatin1String(c.icon)), nullptr);
        EXPECT_EQ(cardText(c.index, "Status"), c.badge);
        EXPECT_EQ(cardText(c.index, "Count"), c.count);
        EXPECT_EQ(cardText(c.index, "Txid"), c.txid);
        // The expected date is worked out from the same clock and ages as the stored records, so
        // it holds in any time zone.
        EXPECT_EQ(cardText(c.index, "Date"),
                  QStringLiteral("⏱ ") + hubDateText(now.addSecs(c.index == 0 ? -600 : -7200)));
    }
    EXPECT_EQ(find<QLabel>(*hub, QStringLiteral("webConstatHubCard1Txid"))->font().family(),
              QStringLiteral("JetBrains Mono"));
    saveScreenshot(*navigator, QStringLiteral("web_capture_hub_cards"), {1280, 720});
}

TEST_F(WebConstatHubScreenTest, ClosingADetailReloadsTheListWithWhatItSaved) {
    store(record(QStringLiteral("d1"), QStringLiteral("Draft"), 600, false, 1));
    openHub();
    // The whole card reacts to a click; no button is needed to open the detail.
    QTest::mouseClick(find(*hub, QStringLiteral("webConstatHubCard0")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return navigator->routes().size() == 3; }));
    auto* page = qobject_cast<WebConstatDetailPage*>(navigator->top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->screen()->state().constat.title, QStringLiteral("Draft"));

    // What the detail saved (here the same record, anchored) shows once it is closed.
    WebConstat anchored = record(QStringLiteral("d1"), QStringLiteral("Draft"), 600, true, 1);
    store(anchored);
    EXPECT_EQ(cardText(0, "Status"), tr("web_constat.hub.status_draft"));
    find<QPushButton>(*page, QStringLiteral("detailBackButton"))->click();
    // Waits for the badge itself, which proves that the list was read again and not just that the
    // route was closed.
    ASSERT_TRUE(waitUntil([this] { return cardText(0, "Status") == tr("web_constat.hub.status_anchored"); }));
    EXPECT_EQ(navigator->routes().size(), 2U);

    // The hub's own back link closes it.
    find<QPushButton>(*hub, QStringLiteral("webConstatHubBack"))->click();
    // One route is left, the one the hub was opened over.
    EXPECT_EQ(navigator->routes().size(), 1U);
}

TEST_F(WebConstatHubScreenTest, ANarrowWindowShowsTheDesktopOnlyNotice) {
    // At 600 pixels wide the notice takes the place of the cards.
    openHub({600, 720});
    auto* notice = find(*hub, QStringLiteral("webConstatMobileLayout"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // The desktop layout still exists in the widget tree, so visibility is checked and not
    // absence.
    EXPECT_FALSE(find(*hub, QStringLiteral("webConstatHubDesktopLayout"))->isVisible());
    saveScreenshot(*navigator, QStringLiteral("web_capture_hub_notice"), {600, 720});
}

} // namespace QV_UNIT_ID
} // namespace
