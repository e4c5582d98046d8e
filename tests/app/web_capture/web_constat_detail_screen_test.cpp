/*
 * Drives the detail page of a web capture record by object name and checks what it shows, what its
 * state holds and what the service has stored. A test takes a record, either finalized through the
 * service against the test backend or written by hand, pushes it on the navigator, then clicks and
 * reads widgets beneath the screen. Time comes from the shared now and timers, so ages and
 * countdowns are exact. Backend replies are bent by faults, which have to be registered before the
 * request they are meant for. Work started by a click is awaited by polling the screen's busy
 * flags, and the result is then read from labels, snack bar, clipboard or saved files.
 */
#include "../../support/dialog_driver.h"
#include "file_dialog_driver.h"
#include "network/sntp_responder.h"
#include "share/share_save_dialog.h"
#include "web_capture/hub/web_constat_detail_page.h"
#include "web_capture/hub/web_constat_detail_screen.h"
#include "web_capture/report/format_pdf_date_time.h"
#include "web_capture/services/environment_audit.h"
#include "web_constat_screens_fixture.h"
#include "widgets/busy_icon_button.h"
#include "widgets/circular_progress_indicator.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::runTask;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::shownDialog;
using quorvantis::testing::waitUntil;
using namespace quorvantis::web_capture;
using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Adds to the shared fixture the two ways of getting a record, the opening of its page and the
// lookups by object name. The lookups go through screen, so open() has to run before any of them.
class WebConstatDetailScreenTest : public quorvantis::testing::WebConstatScreensFixture {
protected:
    // Both pointers belong to the page opened last. After navigator->pop() they are not to be read
    // until open() has set them again, which is why the looping tests pop as the last step of a
    // round.
    WebConstatDetailPage* page = nullptr;
    WebConstatDetailScreen* screen = nullptr;

    // Pushes a new page without removing an earlier one, so a test that calls it twice stacks
    // pages and the lookups see only the newest. The screen pointer is taken from the page itself,
    // and the navigator is shown at the given size last.
    void open(const WebConstat& constat, QSize size = {1280, 720}) {
        page = new WebConstatDetailPage(*scope, constat);
        navigator->push(page, QStringLiteral("webConstatDetail"));
        screen = page->screen();
        showNavigator(size);
    }
    // Finalizes a real record through the service. For a draft, the anchoring request is made to
    // fail with a 503 first, and the message in that reply becomes the anchor error the page
    // shows. Later tests re-anchor the same draft with success, so they count on this fault being
    // used up by the finalization.
    WebConstat made(bool anchored) {
        if (!anchored) {
            addFault({{"path", "/anchor-full"},
                      {"status", 503},
                      {"body", R"({"message":"Registre indisponible"})"}});
        }
        WebConstat record = runTask(service->finalizeWebConstat(input()));
        EXPECT_EQ(record.status, anchored ? WebConstatStatus::anchored : WebConstatStatus::draft);
        // The screenshot files have to exist at the recorded paths, because a capture whose file
        // is missing is drawn with a placeholder instead of its picture.
        for (const WebConstatCapture& capture : record.captures) {
            writeScreenshot(capture.screenshotPath);
        }
        return record;
    }
    // A capture written by hand, for what needs no archive.
    WebConstat handMade() {
        // The id and hash are 64 characters, long enough for the eight-character prefix used in
        // file names. The timestamp is the test clock's present, so the record has no age until a
        // test changes one of the two. No provider, transaction id, capture or signature algorithm
        // is set here; tests add what they need.
        WebConstat record;
        record.id = record.fileHash = QString(64, QLatin1Char('f'));
        record.title = QStringLiteral("Offre");
        record.timestamp = now;
        record.auditReport = {QStringLiteral("127.0.0.1"), -120, true, QStringLiteral("linux Debian"),
                              QStringLiteral("2026-12-16T09:59:58.004Z")};
        record.signature = QStringLiteral("ab");
        record.publicKey = QStringLiteral("cd");
        return record;
    }
    // Gives null when no child of that name and type exists, which the tests use to prove that a
    // part is not shown. Only the tree beneath screen is searched.
    template <typename T = QWidget> T* part(const char* name) {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    // A missing label yields a marker text instead of a crash, so a comparison fails with a
    // readable message. The verification test also uses the marker to assert that the error label
    // is absent.
    QString text(const char* name) {
        auto* label = part<QLabel>(name);
        return label == nullptr ? QStringLiteral("<none>") : label->text();
    }
    // A disabled button ignores click(), so the enabled check keeps a test from waiting on work
    // that never began. The assertions leave only this helper, not the calling test. The click
    // runs its handlers before returning, so busy flags can be checked on the next line.
    void click(const char* name) {
        auto* button = part<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    QString snackBar() { return snackBarText(*screen); }
    // True when none of the four actions is running. It is also true before anything has started,
    // so it means "finished" only after a click that has already raised its flag.
    bool settled() {
        const WebConstatDetailState& s = screen->state();
        return !s.verifying && !s.reanchoring && !s.exportingPackage && !s.exportingPdf;
    }
    // Scrolls the column until the top of the part named name is in view (or to its end), once the
    // column has settled.
    void showPart(const char* name) {
        // The position is computed again on each pass, since handling pending events can change
        // the layout and move the part. The scroll bar limits the value to its range, so a part
        // near the bottom simply leads to the end of the column. The 16 pixels leave a small gap
        // above the part.
        auto* scroll = part<QScrollArea>("detailScroll");
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            const QPoint top = part(name)->mapTo(scroll->widget(), QPoint(0, 0));
            scroll->verticalScrollBar()->setValue(top.y() - 16);
        }
    }
    // Failures carry this warning prefix in the snack bar and successes do not, so comparing the
    // full text also tells the two kinds of message apart.
    QString error(const QString& message) { return QStringLiteral("⚠  ") + message; }
    // Whether the whole of widget lies inside the scroll area's viewport.
    static bool inView(const QScrollArea& scroll, const QWidget& widget) {
        // The widget's rectangle is moved into viewport coordinates, and contains() demands all of
        // it. In a viewport 600 high, a panel 200 high at y 450 would end at 649 and not count.
        // Visibility is checked as well because a hidden widget keeps its geometry.
        const QRect place(widget.mapTo(scroll.viewport(), QPoint(0, 0)), widget.size());
        return widget.isVisible() && scroll.viewport()->rect().contains(place);
    }
};

TEST_F(WebConstatDetailScreenTest, ADraftShowsItsCardWarningAndAmberChipAndRefusesVerification) {
    const WebConstat draft = made(false);
    open(draft);
    EXPECT_EQ(text("detailStatusChip"), tr("web_constat.detail.status_draft"));
    ASSERT_NE(part("detailDraftCard"), nullptr);
    // The text after the label is the message from the 503 reply that made() arranged, so this
    // follows the error from the backend through the stored record to the page.
    EXPECT_EQ(text("detailAnchorErrorText"),
              tr("web_constat.detail.anchor_error_label") + QStringLiteral(": Registre indisponible"));
    EXPECT_EQ(part("detailTxidRow"), nullptr);
    EXPECT_NE(part("detailVerifyDraftWarning"), nullptr);
    EXPECT_EQ(part("detailVerifyStartButton"), nullptr);
    // The clock has not moved since the record was made, so the whole 48 hours remain.
    EXPECT_EQ(text("detailCountdown"),
              localisation.trPositional("web_constat.detail.expires_in", {QStringLiteral("48h 0min")}));
    saveScreenshot(*navigator, QStringLiteral("web_capture_detail_draft"), {1280, 720});

    // The top button stays enabled for a draft, as click() requires, and the refusal comes as a
    // snack bar. The state checks below show that no verification was started and no outcome was
    // stored.
    click("detailVerifyButton");
    EXPECT_EQ(snackBar(), error(tr("web_constat.verify.draft_warning")));
    EXPECT_FALSE(screen->state().verifying);
    EXPECT_FALSE(screen->state().verification.has_value());
}

TEST_F(WebConstatDetailScreenTest, AnAnchoredRecordShowsItsTxidAndNoDraftCardWhateverItsAge) {
    const WebConstat anchored = made(true);
    // Three days is past the 48 hours a draft is given, so any expiry wrongly applied to an
    // anchored record would show in the checks below.
    now = now.addSecs(72 * 3600);
    // A screenshot whose file is gone shows the stand-in.
    ASSERT_TRUE(QFile::remove(anchored.captures[1].screenshotPath));
    open(anchored);
    EXPECT_EQ(text("detailStatusChip"), tr("web_constat.detail.status_anchored"));
    EXPECT_EQ(part("detailDraftCard"), nullptr);
    EXPECT_EQ(text("detailTxidRowValue"), *anchored.txid);
    EXPECT_NE(part("detailVerifyStartButton"), nullptr);
    EXPECT_EQ(part("detailVerifyDraftWarning"), nullptr);
    EXPECT_EQ(text("detailNtpRowValue"), QStringLiteral("-250 ms"));
    EXPECT_EQ(text("detailProxyChip"), tr("web_constat.detail.proxy_none"));
    EXPECT_EQ(text("detailHashBlockValue"), anchored.fileHash);
    // A record signed by the service gets this algorithm name. The hand-written record, which
    // names no algorithm, gets a different label in the test of long values.
    EXPECT_EQ(text("detailSignatureBlockLabel"),
              localisation.trPositional("web_constat.detail.signature_label",
                                        {QStringLiteral("ML-DSA-87 (FIPS 204)")}));
    EXPECT_EQ(text("detailCapturesSectionTitle"),
              localisation.trPositional("web_constat.detail.section_captures", {QStringLiteral("2")}));
    // The names of the capture parts count from one: detailCapture1 is captures[0], whose file is
    // present, and detailCapture2 is captures[1], whose file was removed above.
    EXPECT_NE(part("detailCapture1")->findChild<QWidget*>(QStringLiteral("captureScreenshot")), nullptr);
    EXPECT_NE(part("detailCapture2")->findChild<QWidget*>(QStringLiteral("captureScreenshotPlaceholder")),
              nullptr);
    saveScreenshot(*navigator, QStringLiteral("web_capture_detail_anchored"), {1280, 720});
    showPart("detailCryptoSection");
    saveScreenshot(*navigator, QStringLiteral("web_capture_detail_anchored_crypto"), {1280, 720});

    // The copy control of the txid row copies it whole.
    QGuiApplication::clipboard()->clear();
    click("detailTxidCopy");
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == *anchored.txid; }));
}

TEST_F(WebConstatDetailScreenTest, TheCountdownFollowsTheClockEveryThirtySeconds) {
    struct Case {
        const char* name;
        // How old the draft is when its page opens. What is left is 48 hours less this, cut down
        // to whole minutes and never below zero.
        std::chrono::seconds age;
        const char* before;
        const char* after;
    };
    // The first draft has 1 min left, then 30 s, which reads 0min. The second goes from 1h 0min
    // 30s to exactly 1h, and the third from 1h 1min 30s to 1h 1min, so both keep their text. The
    // last is two hours past its end and stays at 0min.
    const Case cases[] = {
        {"half a minute before the end", 47h + 59min, "1min", "0min"},
        {"exactly one hour left", 46h + 59min + 30s, "1h 0min", "1h 0min"},
        {"an hour and a minute left", 46h + 58min + 30s, "1h 1min", "1h 1min"},
        {"already expired", 50h, "0min", "0min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebConstat draft = handMade();
        draft.timestamp = now.addSecs(-c.age.count());
        open(draft);
        const auto countdown = [this](const char* left) {
            return localisation.trPositional("web_constat.detail.expires_in", {QString::fromLatin1(left)});
        };
        EXPECT_EQ(text("detailCountdown"), countdown(c.before));
        // The clock jumps the full 30 seconds at once while the timers have not run yet. The label
        // must therefore keep its old text through 29 seconds of timer time and change on the
        // thirtieth, which shows that the timer refreshes it.
        now = now.addSecs(30);
        timers.advance(29s);
        EXPECT_EQ(text("detailCountdown"), countdown(c.before));
        timers.advance(1s);
        EXPECT_EQ(text("detailCountdown"), countdown(c.after));
        // A draft can still be re-anchored once its countdown has reached zero.
        EXPECT_TRUE(part<QPushButton>("detailReanchorButton")->isEnabled());
        // Puts the shared clock back so that the next case computes its timestamp from the same
        // present, then removes the page before another is opened.
        now = now.addSecs(-30);
        navigator->pop();
    }
}

TEST_F(WebConstatDetailScreenTest, ASuccessfulReanchoringTurnsTheScreenAnchoredAndReloadsTheList) {
    const WebConstat draft = made(false);
    open(draft);
    // The list the hub watches, built before the re-anchoring.
    ASSERT_EQ(scope->read(localWebConstatsProvider).front().status, WebConstatStatus::draft);
    click("detailReanchorButton");
    // These checks have to come directly after the click, before any event is handled, because the
    // busy look and text last only while the request runs.
    auto* button = part<quorvantis::framework::BusyIconButton>("detailReanchorButton");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isBusy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), tr("web_constat.detail.reanchoring"));
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 60000));
    EXPECT_EQ(snackBar(), tr("web_constat.detail.reanchor_success"));
    // The screen swaps its own record for the anchored one, so the same page loses the draft card
    // and gains the transaction row without being reopened.
    EXPECT_EQ(screen->state().constat.status, WebConstatStatus::anchored);
    EXPECT_EQ(part("detailDraftCard"), nullptr);
    EXPECT_EQ(part("detailAnchorError"), nullptr);
    EXPECT_EQ(text("detailStatusChip"), tr("web_constat.detail.status_anchored"));
    EXPECT_EQ(text("detailTxidRowValue"), screen->state().constat.txid.value_or(QString()));
    EXPECT_NE(part("detailVerifyStartButton"), nullptr);
    // The same provider gave a draft before the click. Reading it again shows that the
    // re-anchoring made the list load afresh and did not leave the earlier value in place.
    EXPECT_EQ(scope->read(localWebConstatsProvider).front().status, WebConstatStatus::anchored);
}

TEST_F(WebConstatDetailScreenTest, AFailedReanchoringShowsTheErrorAndLeavesTheDraft) {
    const WebConstat draft = made(false);
    open(draft);
    // Added only after made() has finished, since its finalization calls the same path and would
    // otherwise meet this reply.
    addFault({{"path", "/anchor-full"},
              {"status", 500},
              {"body", R"({"message":"Exception: Refusé <b>net</b>"})"}});
    click("detailReanchorButton");
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 60000));
    // The leading "Exception: " of the reply is dropped before display, while the tags stay as
    // typed. The plain text format checked next is what keeps the label from rendering them.
    EXPECT_EQ(snackBar(), error(QStringLiteral("Refusé <b>net</b>")));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(*screen)->textFormat(), Qt::PlainText);
    // The whole record is compared, so the anchor error from the first failure must remain and not
    // be replaced by the new one. The stored copy is compared in the same way at the end.
    EXPECT_EQ(screen->state().constat, draft);
    EXPECT_NE(part("detailDraftCard"), nullptr);
    EXPECT_TRUE(part<QPushButton>("detailReanchorButton")->isEnabled());
    EXPECT_EQ(service->loadWebConstats().front(), draft);
}

TEST_F(WebConstatDetailScreenTest, VerificationOutcomesAreShownRowByRow) {
    struct Case {
        const char* name;
        // Prepares the backend for one outcome. It runs when the page is already open but before
        // the click, so it affects the verification and not the making of the record.
        std::function<void(const WebConstat&)> arrange;
        bool gateway, hash, signature;
        // An empty result means that no error label may exist; the comparison below turns it into
        // the marker that text() gives for a missing label.
        std::function<QString()> notice;
    };
    const Case cases[] = {
        {"valid", [](const WebConstat&) {}, true, true, true,
         [] {
             return QString();
         }},
        {"bad signature",
         [this](const WebConstat& r) {
             // The genuine ledger reply is fetched before the fault is added, so everything in the
             // altered reply except the signature stays true.
             const auto raw = backend.get("/ledger/raw/" + r.txid->toStdString());
             Json reply = Json::parse(raw.raw);
             std::string signature = reply["signature"];
             // Whatever stands at this position, the replacement differs from it: a 0 becomes 1
             // and anything else becomes 0. Only the signature row should then fail, while the
             // gateway and hash rows remain valid.
             signature[10] = signature[10] == '0' ? '1' : '0';
             reply["signature"] = signature;
             addFault(
                 {{"path", "/ledger/raw/" + r.txid->toStdString()}, {"status", 200}, {"body", reply.dump()}});
         },
         true, true, false,
         [] {
             return QString();
         }},
        {"unknown transaction",
         [this](const WebConstat& r) {
             // With the transaction not found there is nothing to compare, so all three rows are
             // expected invalid, and this is the one case that also shows an error text.
             addFault({{"path", "/ledger/raw/" + r.txid->toStdString()}, {"status", 404}, {"body", "{}"}});
         },
         false, false, false,
         [this] {
             return tr("ui.web_constat_service.transaction_introuvable_sur_le_gateway");
         }},
    };
    const WebConstat anchored = made(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(anchored);
        c.arrange(anchored);
        click("detailVerifyStartButton");
        EXPECT_TRUE(screen->state().verifying);
        EXPECT_NE(part("detailVerifySpinner"), nullptr);
        EXPECT_FALSE(part<QPushButton>("detailVerifyButton")->isEnabled());
        ASSERT_TRUE(waitUntil([this] { return settled(); }, 60000));
        const std::pair<const char*, bool> rows[] = {{"detailVerifyGatewayRowStatus", c.gateway},
                                                     {"detailVerifyHashRowStatus", c.hash},
                                                     {"detailVerifySignatureRowStatus", c.signature}};
        // Only the end of the row's text is compared, so whatever precedes the verdict in the
        // label does not matter here.
        for (const auto& [row, valid] : rows) {
            EXPECT_TRUE(
                text(row).endsWith(tr(valid ? "web_constat.verify.valid" : "web_constat.verify.invalid")))
                << row;
        }
        const QString notice = c.notice();
        EXPECT_EQ(text("detailVerifyErrorText"), notice.isEmpty() ? QStringLiteral("<none>") : notice);
        EXPECT_EQ(text("detailVerifyCheckedAt"),
                  localisation.trPositional("web_constat.verify.verified_at",
                                            {formatPdfDateTime(screen->state().verification->checkedAt)}));
        // Exact equality holds because the verification is stamped from the test clock, which does
        // not move during this test.
        EXPECT_EQ(screen->state().verification->checkedAt, now);
        // The outcome belongs in the panel alone. Even a failed check raises no snack bar, and the
        // start button remains so that the check can be run again.
        EXPECT_EQ(snackBar(), QString());
        EXPECT_NE(part("detailVerifyStartButton"), nullptr);
        showPart("detailVerifyPanel");
        saveScreenshot(*navigator,
                       QStringLiteral("web_capture_detail_verify_") +
                           QString::fromLatin1(c.name).replace(' ', '_'),
                       {1280, 720});
        navigator->pop();
    }
}

// The outcome is built at the end of the column: from wherever the check was started, the column ends
// with the verify panel whole in view, and it never scrolls back above where the user had gone.
TEST_F(WebConstatDetailScreenTest, AVerificationBringsItsOutcomeIntoView) {
    struct Case {
        const char* name;
        const char* button;
        // How far short of the column's end the user scrolled; none stays at the top.
        std::optional<int> shortOfEnd;
    };
    const Case cases[] = {
        {"top bar at the top", "detailVerifyButton", std::nullopt},
        // Short of the end: the panel is shorter while it verifies, and the end would move up with it.
        {"panel near the end", "detailVerifyStartButton", 200},
    };
    const WebConstat anchored = made(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(anchored);
        auto* scroll = part<QScrollArea>("detailScroll");
        // Repeated because handling events can change the column's height and with it the maximum.
        // In the case without a distance the loop does not run at all and the column stays at the
        // top.
        for (int pass = 0; pass < 3 && c.shortOfEnd; ++pass) {
            QApplication::processEvents();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() - *c.shortOfEnd);
        }
        const int scrolled = scroll->verticalScrollBar()->value();
        // Both assertions guard the starting point: the column is scrolled only where the case
        // asks for it, and the panel is not yet whole in view. Otherwise the final checks could
        // pass without any scrolling by the screen.
        ASSERT_EQ(scrolled > 0, c.shortOfEnd.has_value());
        ASSERT_FALSE(inView(*scroll, *part("detailVerifyPanel")));
        // A mouse press gives the button the focus before it clicks.
        part<QPushButton>(c.button)->setFocus(Qt::MouseFocusReason);
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return settled(); }, 20000));
        // The state settles before the column has necessarily been laid out and scrolled, so a few
        // rounds of events are handled before positions are measured.
        for (int turn = 0; turn < 5; ++turn) {
            QApplication::processEvents();
        }
        ASSERT_TRUE(screen->state().verification.has_value());
        EXPECT_TRUE(inView(*scroll, *part("detailVerifyPanel")));
        EXPECT_TRUE(inView(*scroll, *part("detailVerifyCheckedAt")));
        EXPECT_GE(scroll->verticalScrollBar()->value(), scrolled);
        const QString shot =
            QStringLiteral("web_capture_detail_verified_") + QString::fromLatin1(c.name).replace(' ', '_');
        saveScreenshot(*navigator, shot, {1280, 720});
        saveScreenshot(*navigator, shot, {600, 720});
        navigator->pop();
    }
}

TEST_F(WebConstatDetailScreenTest, TheEvidencePackageIsSavedOrCancelledWithoutAMessage) {
    const WebConstat anchored = made(true);
    open(anchored);
    QTemporaryDir out;
    // The answers to the save dialogs, in order: the first export is cancelled, the second gets a
    // path. There is none for a third, because the last export must fail before it asks.
    files.saves = {std::nullopt, out.filePath(QStringLiteral("package.zip"))};
    click("detailPackageButton");
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 30000));
    ASSERT_EQ(files.saved.size(), 1U);
    EXPECT_EQ(files.saved[0].suggestedName, WebConstatService::packageFileName(anchored));
    EXPECT_EQ(files.saved[0].title,
              tr("ui.web_constat_detail_desktop_layout.enregistrer_le_package_de_preuve"));
    // Cancelling is not an error, so nothing is shown and the button becomes usable again for the
    // second try.
    EXPECT_EQ(snackBar(), QString());
    EXPECT_TRUE(part<QPushButton>("detailPackageButton")->isEnabled());

    click("detailPackageButton");
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 30000));
    EXPECT_EQ(snackBar(), tr("ui.web_constat_detail_desktop_layout.package_de_preuve_enregistre_contient"));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("package.zip"))));

    // Without its archive the package is not built.
    ASSERT_TRUE(QFile::remove(archivePath(anchored.fileHash)));
    click("detailPackageButton");
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 30000));
    EXPECT_EQ(snackBar(), error(tr("ui.web_constat_service.archive_locale_du_constat_introuvable",
                                   {{QStringLiteral("fileHash"), anchored.fileHash.left(8)}})));
    // Still two dialogs after three clicks: the missing archive is noticed before the user is
    // asked where to save.
    EXPECT_EQ(files.saved.size(), 2U);
}

TEST_F(WebConstatDetailScreenTest, ThePackageIsCalledEidasOnlyForAQualifiedAuthority) {
    const struct {
        std::optional<QString> provider;
        const char* key;
    } cases[] = {
        {QStringLiteral("Quorvantis Qualified TSA"),
         "ui.web_constat_detail_desktop_layout.package_eidas_zip"},
        {QStringLiteral("Quorvantis Local TSA"), "ui.web_constat_detail_desktop_layout.package_preuve_zip"},
        {std::nullopt, "ui.web_constat_detail_desktop_layout.package_preuve_zip"},
    };
    // The pages are left stacked here. The button is still the right one, because part() searches
    // beneath the screen opened last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        WebConstat record = handMade();
        record.tsaProvider = c.provider;
        open(record);
        EXPECT_EQ(part<QPushButton>("detailPackageButton")->text(), tr(c.key));
    }
}

TEST_F(WebConstatDetailScreenTest, TheReportRunsBesideAVerificationAndItsFailureIsShown) {
    const WebConstat anchored = made(true);
    open(anchored);
    click("detailPdfButton");
    // The export remains in progress for as long as the save dialog is open, which holds the
    // button busy while the verification is started beside it.
    EXPECT_TRUE(screen->state().exportingPdf);
    QFileDialog* dialog =
        quorvantis::testing::shownFileDialog(quorvantis::runner::ShareSaveDialog::kDialogName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(quorvantis::testing::suggestedFileName(dialog),
              QStringLiteral("constat_web_") + anchored.id.left(8) + QStringLiteral(".pdf"));
    // Both actions run at once, each with its own spinner.
    click("detailVerifyButton");
    for (const char* name : {"detailPdfButton", "detailVerifyButton"}) {
        SCOPED_TRACE(name);
        auto* button = part<quorvantis::framework::BusyIconButton>(name);
        EXPECT_TRUE(button->isBusy());
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(button->indicator()->isVisible());
    }
    saveScreenshot(*navigator, QStringLiteral("web_capture_detail_busy"), {1280, 720});
    // settled() cannot be used yet, since the open dialog keeps exportingPdf true. Only the
    // verification is awaited; the dialog is then cancelled, and after that all the flags can
    // clear.
    ASSERT_TRUE(waitUntil([this] { return !screen->state().verifying; }, 60000));
    quorvantis::testing::pressFileDialogButton(dialog, QDialogButtonBox::Cancel);
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 60000));
    EXPECT_EQ(snackBar(), QString());
    EXPECT_TRUE(part<QPushButton>("detailPdfButton")->isEnabled());

    // An id too short to name the report's file.
    WebConstat shortId = handMade();
    // Seven characters, one fewer than the eight that the report's file name takes from the id.
    shortId.id = QStringLiteral("1234567");
    open(shortId);
    click("detailPdfButton");
    ASSERT_TRUE(waitUntil([this] { return settled(); }, 60000));
    EXPECT_EQ(snackBar(), error(tr("ui.web_constat_service.identifiant_trop_court_pour_le_rapport")));
}

TEST_F(WebConstatDetailScreenTest, LongValuesAreCutAtEightyAndCopiedAndShownWhole) {
    WebConstat record = handMade();
    // Exactly 80 characters, the longest value shown whole. The public key below has 81, so it is
    // shown as its first 80 characters and an ellipsis, without the final 8. That last character
    // is also what tells a full copy from a cut one.
    record.signature = QString(80, QLatin1Char('5'));
    record.publicKey = QString(80, QLatin1Char('7')) + QLatin1Char('8');
    open(record);
    EXPECT_EQ(text("detailHashBlockValue"), record.fileHash);
    EXPECT_EQ(text("detailSignatureBlockValue"), record.signature);
    EXPECT_EQ(text("detailPublicKeyBlockValue"), QString(80, QLatin1Char('7')) + QChar(0x2026));
    EXPECT_EQ(text("detailSignatureBlockLabel"),
              localisation.trPositional("web_constat.detail.signature_label",
                                        {QStringLiteral("Crystals-Dilithium-5")}));

    QGuiApplication::clipboard()->clear();
    click("detailPublicKeyBlockCopy");
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == record.publicKey; }));

    click("detailPublicKeyBlockViewFull");
    QDialog* dialog = shownDialog(*screen, "detailValueDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(700, 420));
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("detailValueDialogText"))->toPlainText(),
              record.publicKey);
    saveScreenshot(*dialog, QStringLiteral("web_capture_detail_value_dialog"));
    // Emptied again because the row's copy button has already put the same key there, and the wait
    // below would succeed without the dialog's button doing anything.
    QGuiApplication::clipboard()->clear();
    dialog->findChild<QPushButton*>(QStringLiteral("detailValueDialogCopy"))->click();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == record.publicKey; }));
    // Copying also closes the dialog. The wait ends only when the object itself is gone from the
    // screen's children, not merely hidden.
    EXPECT_TRUE(waitUntil(
        [this] { return screen->findChild<QDialog*>(QStringLiteral("detailValueDialog")) == nullptr; }));
}

TEST_F(WebConstatDetailScreenTest, OutsideTextIsShownLiterally) {
    const QString markup = QStringLiteral("<b>x</b>");
    WebConstat record = handMade();
    record.title = markup;
    record.anchorError = markup;
    record.auditReport.osInfo = markup;
    record.auditReport.ipAddress = markup;
    // The page address, DNS answer and capture time carry the markup, and the screenshot path
    // leads nowhere, so the placeholder is expected. The source mixes tags with an entity: taken
    // as HTML it would read back as x&, so only a plain text view returns it unchanged.
    record.captures = {{markup, QStringLiteral("/nowhere/shot.png"),
                        QStringLiteral("<html><b>x</b>&amp;</html>"), markup, markup}};
    open(record);
    // Counts the matching labels, since the format check inside the loop would pass unnoticed if
    // no label contained the text.
    int shown = 0;
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (label->text().contains(markup)) {
            ++shown;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    // Title, anchor error, address, operating system, page address, DNS answer and capture time.
    EXPECT_EQ(shown, 7);
    // A tool tip would read it as markup.
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        EXPECT_FALSE(widget->toolTip().contains(markup)) << widget->objectName().toStdString();
    }
    EXPECT_NE(part("detailCapture1")->findChild<QWidget*>(QStringLiteral("captureScreenshotPlaceholder")),
              nullptr);

    click("detailCapture1Source");
    QDialog* dialog = shownDialog(*screen, "detailSourceDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(700, 520));
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("detailSourceDialogText"))->toPlainText(),
              record.captures[0].htmlSource);
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("detailSourceDialogCopy")), nullptr);
    saveScreenshot(*dialog, QStringLiteral("web_capture_detail_source_dialog"));
    dialog->findChild<QPushButton*>(QStringLiteral("detailSourceDialogClose"))->click();
    EXPECT_TRUE(waitUntil(
        [this] { return screen->findChild<QDialog*>(QStringLiteral("detailSourceDialog")) == nullptr; }));
}

TEST_F(WebConstatDetailScreenTest, ClosingThePageWhileItReanchorsLeavesTheServiceToFinish) {
    const WebConstat draft = made(false);
    open(draft);
    // The delay keeps the request under way while the page is popped on the line after the click.
    addFault({{"path", "/anchor-full"}, {"delayMs", 800}});
    click("detailReanchorButton");
    navigator->pop();
    // Only the service's stored records are polled here, because settled() would read a screen
    // that has already been popped.
    ASSERT_TRUE(waitUntil(
        [this] { return service->loadWebConstats().front().status == WebConstatStatus::anchored; }, 30000));
}

// An audit made against the stand-in: its echo answers from this machine, so the address is not public.
TEST_F(WebConstatDetailScreenTest, TheAuditThroughTheStandInsEchoNamesItsSourcesAndNoPublicAddress) {
    quorvantis::backend::SntpResponder sntp{backend.server->clock()};
    // Port 0 lets the system choose a free port. The responder has to be running before the audit
    // is set up, as sntp.port() goes into the audit's configuration.
    ASSERT_GT(sntp.start(0), 0);
    // The time server runs 400 ms ahead, so the measured offset is positive and the machine is
    // described as late. Only the sign and the wording are checked below, since the exact figure
    // depends on the exchange.
    sntp.configure({.offsetMs = 400});
    EnvironmentAudit audit(std::make_shared<quorvantis::framework::HttpClient>(),
                           {QUrl(origin + QStringLiteral("/ip?format=json")),
                            {QStringLiteral("127.0.0.1"), static_cast<quint16>(sntp.port())},
                            3000ms},
                           std::chrono::system_clock::now, captureLog());
    WebConstatService::FinalizeInput in = input();
    in.auditReport = runTask(audit.auditEnvironment());
    // The responder is needed by the audit alone and can stop before the record is finalized from
    // its report.
    sntp.stop();
    const WebConstat record = runTask(service->finalizeWebConstat(std::move(in)));
    open(record);
    EXPECT_EQ(text("detailIpRowLabel"), tr("web_constat.detail.ip_label_not_public"));
    EXPECT_EQ(text("detailIpRowValue"), QStringLiteral("127.0.0.1 — boucle locale, adresse non publique"));
    // The source is shown without the query part: the audit was given /ip?format=json and the row
    // reads /ip.
    EXPECT_EQ(text("detailIpSourceRowValue"), origin + QStringLiteral("/ip"));
    EXPECT_TRUE(text("detailNtpRowValue").startsWith(u'+')) << text("detailNtpRowValue").toStdString();
    EXPECT_TRUE(
        text("detailNtpSideRowValue").startsWith(QStringLiteral("Horloge de la machine en retard de ")))
        << text("detailNtpSideRowValue").toStdString();
    EXPECT_EQ(text("detailNtpServerRowValue"), QStringLiteral("127.0.0.1:%1").arg(sntp.port()));
    EXPECT_EQ(text("detailProxyMethodRowValue"), tr("web_constat.detail.proxy_method_env_system"));
    EXPECT_EQ(text("detailOsRowValue"), record.auditReport.osInfo);
    // Guards against the system's name being put in front of a description that already starts
    // with it.
    EXPECT_FALSE(record.auditReport.osInfo.startsWith(QStringLiteral("linux linux"), Qt::CaseInsensitive));
    EXPECT_EQ(text("detailOsSourceRowValue"), record.auditReport.osSource.value_or(QString()));
    showPart("detailAuditSection");
    saveScreenshot(*navigator, QStringLiteral("web_capture_detail_audit_sources"), {1280, 720});
    saveScreenshot(*navigator, QStringLiteral("web_capture_detail_audit_sources"), {600, 720});
}

TEST_F(WebConstatDetailScreenTest, ANarrowWindowShowsOnlyTheNotice) {
    open(handMade(), {600, 720});
    // Looked up from page, since part() would search only beneath screen, which is itself expected
    // to be hidden at this width.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("webConstatMobileLayout"))->isVisible());
    EXPECT_FALSE(screen->isVisible());
}

} // namespace QV_UNIT_ID
} // namespace
