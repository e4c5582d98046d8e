/*
 * Drives the capture screen's browser panel with a real embedded browser that loads pages from the
 * local test server. A test puts the state straight into the navigating phase, waits for the
 * browser's controller to appear, types addresses into the field and presses the capture button.
 * What the browser reports (address, loading, failure) is read from the screen's own state, and
 * what was recorded is read from the provider's state. The wait for the controller has to come
 * before a visit, because an address entered earlier is completed but not loaded.
 */
#include "web_capture/capture/capture_web_view.h"
#include "web_constat_screen_rig.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QDir>
#include <QHostAddress>
#include <QLineEdit>
#include <QProgressBar>
#include <QTcpServer>
#include <functional>

namespace {
namespace QV_UNIT_ID {

using namespace quorvantis;
using namespace quorvantis::web_capture;
using quorvantis::testing::waitUntil;

// This width gets the desktop layout with the browser panel; the other one below falls under the
// desktop minimum and gets the notice.
const QSize kDesktop{1280, 720};
const QSize kNarrow{600, 720};

// The capture screen's browser panel over the real embedded browser, visiting the stand-in's pages.
class WebConstatBrowserTest : public quorvantis::testing::WebConstatScreenRig {
protected:
    // Skips the audit by putting a state that already has the phase and a report. On return the
    // panel is there but the browser is not yet, so tests that load pages wait for browserReady()
    // next.
    void openOnThePages() {
        open(kDesktop);
        WebConstatState navigating;
        navigating.phase = WebConstatPhase::navigating;
        navigating.auditReport = report(0);
        notifier().put(navigating);
    }
    // The screen's own state, with the browser's address and flags. It is not the provider's
    // state(), which holds the phase and the captures.
    WebConstatScreenState& view() { return desktop().screenState(); }
    QLineEdit* address() { return part<QLineEdit>(QStringLiteral("webConstatAddress")); }
    // The new text replaces the old one before the Return key is sent to the field, so the address
    // takes the same path as one typed by a user.
    void submit(const QString& typed) {
        address()->setText(typed);
        QTest::keyClick(address(), Qt::Key_Return);
    }
    // The controller is null until the embedded browser exists, which takes at least one turn of
    // the event loop.
    bool browserReady() { return view().webViewController != nullptr; }
    // Loads a page of the stand-in and waits until the browser reports its end.
    void visit(const QString& path) {
        submit(origin + path);
        // Both halves are needed: right after the submit the loading flag may still be false for
        // the page before, and the address tells the two apart. A path that the current address
        // already ends with would satisfy this at once. A failed assertion leaves this helper, not
        // the test that called it.
        ASSERT_TRUE(waitUntil(
            [this, path] { return !view().isPageLoading && view().currentUrl.endsWith(path); }, 20000))
            << view().currentUrl.toStdString();
    }
};

TEST_F(WebConstatBrowserTest, AnAddressTypedBeforeTheBrowserExistsIsPrefixedButNotLoaded) {
    openOnThePages();
    // The test rests on this: had the browser been ready already, the rows below would start
    // loads.
    ASSERT_FALSE(browserReady()) << "the browser reported itself before the first event turn";
    struct Case {
        const char* name;
        QString typed;
        QString field;
    };
    // The last row's text stays in the field and is looked for again once the browser has come up,
    // so that row has to remain the last.
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"spaces", QStringLiteral("   "), QStringLiteral("   ")},
        {"bare host", QStringLiteral("example.com"), QStringLiteral("https://example.com")},
        {"capital scheme", QStringLiteral("HTTP://x"), QStringLiteral("HTTP://x")},
        {"http with spaces", QStringLiteral(" http://a/ "), QStringLiteral(" http://a/ ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        address()->setText(c.typed);
        // The action is called directly here, without the Return key, and must leave the field
        // right even with no browser to load into.
        desktop().normaliseCaptureUrl();
        EXPECT_EQ(address()->text(), c.field);
    }
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    // One more turn, so that a load held back until the browser came up would have begun and would
    // show in the checks below.
    QApplication::processEvents();
    // Nothing was loaded: the browser is still on its blank start page.
    EXPECT_EQ(view().currentUrl, QString());
    EXPECT_EQ(address()->text(), QStringLiteral(" http://a/ "));
    // Typed once the browser exists, an address is loaded.
    visit(QStringLiteral("/capture-test/"));
}

// The bar is visible for as long as the load lasts, which on a local server can be too short to
// poll for. It is therefore looked at each time the screen's state reports a change, and the
// finding is kept in a flag.
TEST_F(WebConstatBrowserTest, ALoadRewritesTheAddressFieldAndShowsTheLoadingBar) {
    openOnThePages();
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    // The bar is hidden at this moment; part() then falls back on the first widget of that name.
    auto* bar = part<QProgressBar>(QStringLiteral("webConstatLoadingBar"));
    bool barSeen = false;
    auto seen = QObject::connect(&view(), &WebConstatScreenState::changed, [&] {
        barSeen = barSeen || (view().isPageLoading && bar->isVisible() && bar->height() == 3);
    });
    visit(QStringLiteral("/capture-test/"));
    // The handler refers to locals of this test, while the screen lives on until TearDown, so the
    // connection must not outlast the body.
    QObject::disconnect(seen);
    EXPECT_TRUE(barSeen);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(address()->text(), view().currentUrl);
    screenshot(QStringLiteral("browser_page"));

    // What is being typed goes when a page loads, also one that the history brings back.
    visit(QStringLiteral("/capture-test/image.html"));
    // This unfinished text stands in the field when the history goes back, and the page that
    // returns must replace it with its own address.
    address()->setText(QStringLiteral("en cours de saisie"));
    click(QStringLiteral("webConstatNavBack"));
    ASSERT_TRUE(waitUntil(
        [this] {
            // The address of the page being left ends in "image.html", so it cannot satisfy this
            // condition before the step back has happened.
            return !view().isPageLoading && view().currentUrl.endsWith(QStringLiteral("/capture-test/"));
        },
        20000));
    EXPECT_EQ(address()->text(), view().currentUrl);
    EXPECT_EQ(part<QWidget>(QStringLiteral("webConstatNavigationBar"))->height(), 56);
}

// A capture under way must turn a second request away by itself. The disabled button is a first
// barrier, and the test steps round it to reach the second.
TEST_F(WebConstatBrowserTest, TwoQuickPressesMakeOneCaptureOfThePageShown) {
    openOnThePages();
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    visit(QStringLiteral("/capture-test/image.html"));
    auto* capture = part<QPushButton>(QStringLiteral("webConstatCapture"));
    // click() runs the handler before it returns, so the checks that follow see the capture in its
    // first stretch, without a turn of the event loop in between.
    capture->click();
    EXPECT_TRUE(view().isCapturing);
    EXPECT_FALSE(capture->isEnabled());
    EXPECT_EQ(capture->text().trimmed(), localisation.tr("web_constat.navigation.capturing"));
    screenshot(QStringLiteral("capturing"));
    // The second press reaches the action itself, past the disabled button.
    quorvantis::framework::startDetached(desktop().captureCurrentPage());
    ASSERT_TRUE(waitUntil([this] { return !view().isCapturing; }, 20000));
    // Two calls, one record: the call made while isCapturing was set added nothing.
    ASSERT_EQ(state().captures.size(), 1U) << snack().toStdString();
    EXPECT_TRUE(capture->isEnabled());
    const WebConstatCapture& page = state().captures[0];
    EXPECT_EQ(page.url, view().currentUrl);
    EXPECT_TRUE(page.htmlSource.contains(QStringLiteral("id=\"capture-test-image\"")))
        << page.htmlSource.toStdString();
    // The pages come from the loopback address, so that is what the host resolves to.
    EXPECT_EQ(page.dnsResult, QStringLiteral("127.0.0.1"));
    // Screenshots lie beside the captures under the same index. Decoding the bytes shows that they
    // are a whole PNG and not just some data.
    const QImage shot = QImage::fromData(state().screenshots[0], "PNG");
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(part<framework::ElidedLabel>(QStringLiteral("webConstatStripHost0"))->fullText(),
              QStringLiteral("127.0.0.1"));
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatCapturesCount"))->text(),
              localisation.trPositional("web_constat.navigation.captures_count", {QStringLiteral("1")}));
    screenshot(QStringLiteral("captured"));
}

// The failure is provoked after the page has loaded, so that everything up to writing the file
// goes well and the error comes from the recording itself.
TEST_F(WebConstatBrowserTest, ACaptureThatCannotBeRecordedShowsItsErrorAndRecordsNothing) {
    openOnThePages();
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    visit(QStringLiteral("/capture-test/"));
    // The documents folder is a file now: the screenshot cannot be written.
    const QString documents = documentsFolder.path();
    // The folder has to go first, because a file cannot be created under a path that a folder
    // holds.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    QFile blocker(documents);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Opening the file was enough to create it; its content does not matter.
    blocker.close();
    click(QStringLiteral("webConstatCapture"));
    ASSERT_TRUE(waitUntil([this] { return !view().isCapturing; }, 20000));
    EXPECT_TRUE(state().captures.empty());
    // With an empty "e" the translation gives the text in front of the error's own words. Those
    // words come from the failed write, so the test does not fix them.
    EXPECT_TRUE(snack().startsWith(localisation.tr("ui.web_constat_desktop_layout.erreur_de_capture",
                                                   {{QStringLiteral("e"), QString()}})))
        << snack().toStdString();
    EXPECT_TRUE(part<QPushButton>(QStringLiteral("webConstatCapture"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("webConstatStrip")));
    screenshot(QStringLiteral("capture_error"));
    // Takes the file away again, so that nothing is left at the folder's path.
    QFile::remove(documents);
}

// A port that was free a moment ago: nothing answers there, so a load of it fails.
QString refusedOrigin() {
    // Port 0 lets the system choose a free port. The address is put together while the probe still
    // listens; on return the probe is destroyed and the port closes. The result has no scheme, so
    // that callers can try http, https or none.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
}

TEST_F(WebConstatBrowserTest, TheBlankPageAnAddressThatIsNoUrlAndAFailedLoadAreRefused) {
    openOnThePages();
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    const QString failing = QStringLiteral("http://") + refusedOrigin() + QStringLiteral("/");
    const struct {
        const char* name;
        // The steps are run in the order of the rows and build on one another: the first two need
        // a browser that has not loaded anything, so the row that starts a load comes last.
        std::function<void()> prepare;
        QString message;
    } cases[] = {
        {"the blank start page", [] {}, localisation.tr("web_constat.capture.no_page")},
        // The blank browser gives no address of its own: the last one seen is taken.
        {"an address that is no URL", [this] { view().currentUrl = QStringLiteral("http://exa mple.com/"); },
         localisation.tr("web_constat.capture.bad_address",
                         {{QStringLiteral("address"), QStringLiteral("http://exa mple.com/")}})},
        {"a load that failed",
         [this, failing] {
             submit(failing);
             // An assertion in this lambda leaves the lambda alone; the loop goes on to the
             // capture and its checks.
             ASSERT_TRUE(waitUntil([this] { return !view().isPageLoading && view().pageLoadFailed; }, 20000));
             EXPECT_EQ(view().currentUrl, failing);
         },
         localisation.tr("web_constat.capture.load_failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the message of the row before, which would otherwise be read as this row's.
        // With no message up it does nothing.
        dismissSnack();
        c.prepare();
        click(QStringLiteral("webConstatCapture"));
        ASSERT_TRUE(waitUntil([this] { return !view().isCapturing; }, 20000));
        EXPECT_EQ(snack(), localisation.tr("ui.web_constat_desktop_layout.erreur_de_capture",
                                           {{QStringLiteral("e"), c.message}}));
        EXPECT_TRUE(state().captures.empty());
        // A refusal must leave no file behind either, not just no entry in the list of captures.
        EXPECT_TRUE(QDir(documentsFolder.path()).entryList(QDir::Files).isEmpty());
    }
    screenshot(QStringLiteral("capture_refused"));
    // The next page that loads is captured again.
    visit(QStringLiteral("/capture-test/"));
    // A page that loads clears the mark of the failed one; the capture that follows depends on it.
    EXPECT_FALSE(view().pageLoadFailed);
    click(QStringLiteral("webConstatCapture"));
    ASSERT_TRUE(waitUntil([this] { return !view().isCapturing; }, 20000));
    EXPECT_EQ(state().captures.size(), 1U) << snack().toStdString();
}

TEST_F(WebConstatBrowserTest, AnAddressCompletedWithHttpsThatFailsSaysSo) {
    openOnThePages();
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    const QString typed = refusedOrigin() + QStringLiteral("/offre");
    const QString tried = QStringLiteral("https://") + typed;
    submit(typed);
    ASSERT_TRUE(waitUntil([this] { return !view().isPageLoading && view().pageLoadFailed; }, 20000));
    // The message is waited for separately, as it need not be up in the same turn as the failure
    // flag.
    ASSERT_TRUE(waitUntil([this] { return !snack().isEmpty(); }, 5000));
    EXPECT_EQ(snack(),
              localisation.tr("web_constat.navigation.https_failed", {{QStringLiteral("address"), tried}}));
    screenshot(QStringLiteral("https_failed"));
    // Narrower than the capture screen allows, the notice stands in its place.
    resize(kNarrow);
    EXPECT_TRUE(shown(QStringLiteral("webConstatMobileText")));
    screenshot(QStringLiteral("https_failed"));
    resize(kDesktop);
    // Typed with its scheme, the failure is the browser's to show.
    dismissSnack();
    submit(QStringLiteral("http://") + typed);
    ASSERT_TRUE(waitUntil(
        [this, typed] {
            return !view().isPageLoading && view().currentUrl.startsWith(QStringLiteral("http://") + typed);
        },
        20000));
    // Gives a late message the chance to appear before the test states that there is none.
    QApplication::processEvents();
    EXPECT_TRUE(view().pageLoadFailed);
    EXPECT_EQ(snack(), QString());
}

// The desktop-only notice in between does not end the session: the same browser comes back on the same
// page, with the captures and the fields as they were.
TEST_F(WebConstatBrowserTest, NarrowingAndWideningKeepThePageTheCapturesAndTheFields) {
    openOnThePages();
    ASSERT_TRUE(waitUntil([this] { return browserReady(); }, 20000));
    visit(QStringLiteral("/capture-test/image.html"));
    click(QStringLiteral("webConstatCapture"));
    ASSERT_TRUE(waitUntil([this] { return !view().isCapturing; }, 20000));
    ASSERT_EQ(state().captures.size(), 1U) << snack().toStdString();
    part<QLineEdit>(QStringLiteral("webConstatTitleField"))->setText(QStringLiteral("Offre du jour"));
    // The addresses of the browser widget and its controller are kept to show later that they are
    // the same objects, and not new ones that happen to be on the same page.
    const CaptureWebView* browser = part<CaptureWebView>(QStringLiteral("webConstatWebView"));
    framework::WebViewController* controller = view().webViewController;
    const QString page = view().currentUrl;

    resize(kNarrow);
    EXPECT_TRUE(shown(QStringLiteral("webConstatMobileText")));
    screenshot(QStringLiteral("narrowed"));
    resize(kDesktop);

    EXPECT_EQ(part<CaptureWebView>(QStringLiteral("webConstatWebView")), browser);
    ASSERT_EQ(view().webViewController, controller);
    // The browser itself is asked for its address here. The screen's copy, checked next, would
    // look right even if the browser had gone back to its blank page.
    EXPECT_EQ(quorvantis::testing::runTask(controller->currentUrl()), std::optional<QString>(page));
    EXPECT_EQ(view().currentUrl, page);
    EXPECT_EQ(address()->text(), page);
    EXPECT_EQ(state().captures.size(), 1U);
    EXPECT_EQ(part<QLabel>(QStringLiteral("webConstatCapturesCount"))->text(),
              localisation.trPositional("web_constat.navigation.captures_count", {QStringLiteral("1")}));
    EXPECT_EQ(part<QLineEdit>(QStringLiteral("webConstatTitleField"))->text(),
              QStringLiteral("Offre du jour"));
    EXPECT_TRUE(shown(QStringLiteral("webConstatStrip")));
    screenshot(QStringLiteral("widened"));
}

} // namespace QV_UNIT_ID
} // namespace
