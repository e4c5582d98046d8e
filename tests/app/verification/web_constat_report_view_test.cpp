// The capture report in the universal verifier, on an archive made by the capture's real finalisation and
// anchored at the stand-in, verified and decrypted through the screen.
#include "audit_backend_fixture.h"
#include "file_dialog_driver.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "page_screenshot.h"
#include "pdf_checks.h"
#include "platform/file_selector_provider.h"
#include "platform/printing_client_provider.h"
#include "printing_rig.h"
#include "screenshot.h"
#include "share/share_save_dialog.h"
#include "shell/backend/backend_providers.h"
#include "shell/root/responsive_layout.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "verification/audit_page.h"
#include "verification/audit_screen.h"
#include "verification/html_source_dialog.h"
#include "web_capture/web_capture_providers.h"
#include "web_constat_service_fixture.h"
#include "widgets/elided_label.h"
#include "widgets/text_controller.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace qv = quorvantis::verification;
namespace qw = quorvantis::web_capture;
using Json = nlohmann::ordered_json;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The 640 by 360 size matters beyond this helper: the export test counts the images of exactly
// that size in the finished PDF, so a change here must be made there too.
QByteArray screenshot(const QColor& colour) {
    return quorvantis::testing::pageScreenshotPng(QSize(640, 360), colour);
}

// SetUp finalises a three-page capture and builds the screen. The tests then open it with
// openCapture(), or swap in edited reports with showReport(), and read widgets back by object
// name. Screenshot saves go to the scripted dialog, while the report export opens a file dialog
// that the tests drive by its buttons.
class WebConstatReportViewTest : public quorvantis::testing::WebConstatServiceFixture {
protected:
    quorvantis::testing::ScriptedSaveDialog dialog{module};
    quorvantis::testing::PrintingRig printing;
    // The screen is built on this container, so the container is declared first and therefore
    // destroyed after it.
    std::unique_ptr<quorvantis::framework::state::ProviderContainer> scope;
    std::unique_ptr<qv::AuditScreen> screen;
    QTemporaryDir temporary;
    // Kept apart from the temporary folder, so that files saved on purpose do not count as
    // something the export left behind.
    QTemporaryDir saved;
    // Three different colours give three different files, so a comparison of bytes also proves
    // that the right capture was picked.
    std::vector<QByteArray> shots{screenshot(Qt::red), screenshot(Qt::darkGreen), screenshot(Qt::blue)};
    qw::WebConstat anchored;
    QByteArray savedTemp;

    void SetUp() override {
        WebConstatServiceFixture::SetUp();
        // The private folders of the export are made here, so the test sees what stays behind.
        savedTemp = qgetenv("TMPDIR");
        // Set only after the two folders above exist and the base fixture is ready, so that what
        // appears in this folder comes from what runs later in the test.
        qputenv("TMPDIR", temporary.path().toUtf8());
        quorvantis::framework::AppTheme::apply(*qApp,
                                               QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        qw::WebConstatService::FinalizeInput in;
        // The tests expect these values back: -120 becomes the row "-120 ms", and the true flag
        // becomes the badge for a detected proxy.
        in.auditReport = {QStringLiteral("203.0.113.7"), -120, true,
                          QStringLiteral("linux Debian GNU/Linux 12"),
                          QStringLiteral("2026-12-16T09:59:58.004Z")};
        const char* pages[] = {"https://example.org/offre", "https://example.org/conditions",
                               "https://example.org/contact"};
        // Page i is stamped i seconds after 10:00:00. Page 1 gets a null source while 0 and 2 get
        // markup, so one archive covers a capture with a source button and one without.
        for (int i = 0; i < 3; ++i) {
            in.captures.push_back(
                {QString::fromLatin1(pages[i]), writePage(QStringLiteral("p%1.png").arg(i), shots[i]),
                 i == 1 ? QString() : QStringLiteral("<html><b>x</b> page %1</html>").arg(i),
                 QStringLiteral("93.184.216.34"), QStringLiteral("2026-12-16T10:00:0%1.000Z").arg(i)});
            // The same bytes that went into the page's file, in the same order as the captures;
            // the tests compare by index.
            in.screenshots.push_back(shots[i]);
        }
        in.password = QString::fromLatin1(kPassword);
        in.recoveryPhrase = QString::fromLatin1(kPhrase);
        in.title = QStringLiteral("Offre de location");
        // The result is kept because its txid and file hash are what the screen and the PDF are
        // checked against.
        anchored = quorvantis::testing::runTask(service->finalizeWebConstat(std::move(in)));
        // A fatal failure in SetUp makes the test framework skip the test body but still run
        // TearDown, which therefore has to cope with a screen that was never built.
        ASSERT_TRUE(anchored.txid);

        // A copy of the fixture's parts, changed for a second service that the screen uses for its
        // export. The fixture's own service, which made the archive, keeps its settings.
        qw::WebConstatService::Parts exportParts = parts;
        exportParts.assetFolder = QStringLiteral(QV_BUILD_DIR "/bundle/data/assets");
        // Hands out the address of a fixture member, so the service must not print after the
        // fixture is gone.
        exportParts.printingClient = [this] {
            return &printing.client;
        };
        std::vector<quorvantis::framework::state::ProviderOverride> overrides;
        overrides.push_back(quorvantis::framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(quorvantis::framework::fileSelectorProvider.overrideWithValue(
            static_cast<quorvantis::framework::FileSelector*>(&dialog)));
        // The screen looks up the transaction under the fixture's own origin.
        overrides.push_back(quorvantis::shell::ledgerGatewayOriginProvider.overrideWithValue(
            origin + QStringLiteral("/ledger")));
        overrides.push_back(
            quorvantis::framework::printingClientProvider.overrideWithValue(&printing.client));
        overrides.push_back(qw::webConstatServiceProvider.overrideWithValue(
            std::make_shared<qw::WebConstatService>(std::move(exportParts))));
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(std::move(overrides));
        // The last argument stands for a delay. It finishes at once whatever duration is asked, so
        // pauses that go through it cost the test no time.
        screen =
            std::make_unique<qv::AuditScreen>(*scope, QStringLiteral("wen@example.org"),
                                              [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
        screen->resize(1280, 720);
        screen->show();
    }

    void TearDown() override {
        // The screen goes first, while the container, the dialog and the base fixture it was built
        // on still exist.
        screen.reset();
        // A null value means the variable was not set at all, which differs from set but empty.
        // The first is undone by unsetting, the second by writing the empty value back.
        if (savedTemp.isNull()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", savedTemp);
        }
        WebConstatServiceFixture::TearDown();
    }

    // The screen has a desktop page and a mobile page, and this returns the one its layout
    // currently shows. Ask again after a resize, because the answer can change with the width.
    qv::AuditPage* page() const {
        return screen->responsiveLayout()->current() == screen->responsiveLayout()->desktopChild()
                   ? screen->desktopPage()
                   : screen->mobilePage();
    }
    // Searches the displayed page only, so a widget of the same name on the other page is not
    // picked up. It returns null when nothing matches, which the tests use as proof that a row or
    // button is absent.
    template <typename T = QWidget> T* find(const QString& name) const { return page()->findChild<T*>(name); }
    // Reads the full text and not the shortened one that may be painted. A missing row also gives
    // an empty string, so a test that expects an empty value must check separately that the row
    // exists.
    QString rowValue(const QString& row) const {
        auto* value = find<quorvantis::framework::ElidedLabel>(row + QStringLiteral("Value"));
        return value == nullptr ? QString() : value->fullText();
    }
    qv::AuditScreenState& state() const { return screen->state(); }
    // Scrolls the page so that the named widget's top edge is at the top.
    void scrollTo(const QString& name) {
        QWidget* target = find(name);
        // A failed assertion leaves this helper only; the calling test carries on.
        ASSERT_NE(target, nullptr);
        // The column settles over a few passes: the screenshots take their height for the width.
        for (int pass = 0; pass < 3; ++pass) {
            QApplication::processEvents();
            page()->widget()->layout()->activate();
            // The position is measured inside the scrolled content, less 8 pixels of margin: a
            // widget at 500 scrolls to 492. Near the top the result can be negative, and the
            // scroll bar limits it to its range.
            page()->verticalScrollBar()->setValue(target->mapTo(page()->widget(), QPoint(0, 0)).y() - 8);
        }
        QApplication::processEvents();
    }

    // Verifies the capture's transaction and decrypts its archive through the screen.
    void openCapture() {
        // The two leading spaces check that pasted padding is tolerated: the report row must later
        // show the txid without them.
        find<QLineEdit>(QStringLiteral("auditTxidField"))->setText(QStringLiteral("  ") + *anchored.txid);
        find<QPushButton>(QStringLiteral("auditStartButton"))->click();
        ASSERT_TRUE(waitUntil([&] { return state().signatureVerified; }, 30000))
            << state().statusText.toStdString();
        // Lets the page catch up with the new state before the password field is looked up.
        QApplication::processEvents();
        find<QLineEdit>(QStringLiteral("auditPasswordField"))->setText(QString::fromLatin1(kPassword));
        find<QPushButton>(QStringLiteral("decryptArchiveButton"))->click();
        ASSERT_TRUE(waitUntil([&] { return state().openedArchive.has_value(); }, 30000));
        QApplication::processEvents();
        // Both the opened archive and the report must be there, since the tests dereference the
        // report right after this call.
        ASSERT_TRUE(state().captureReport);
    }
    // Replaces the report in the state without decrypting again, then signals the change so that
    // the page follows. The opened archive stays as it was. Look widgets up again afterwards,
    // because earlier pointers may belong to the previous contents.
    void showReport(const Json& report) {
        state().captureReport = report;
        emit state().changed();
        QApplication::processEvents();
    }
    QStringList leftInTemporary() const {
        // Hidden entries are asked for explicitly, since a leftover whose name starts with a dot
        // would otherwise go unseen.
        return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // An empty result means that no message is on display, which is how the tests recognise a
    // silent success.
    QString snackText() const {
        const auto* snack = quorvantis::framework::SnackBar::current(*screen->window());
        return snack == nullptr ? QString() : snack->text();
    }
};

TEST_F(WebConstatReportViewTest, TheReportTakesStepFourAndShowsTheArchivesCapture) {
    openCapture();
    ASSERT_NE(find(QStringLiteral("webConstatReportCard")), nullptr);
    // The card must be the very widget in the page's report slot, and the archive browser must be
    // absent: the report takes its place and is not added to it.
    EXPECT_EQ(page()->captureReportSlot(), find(QStringLiteral("webConstatReportCard")));
    EXPECT_EQ(find(QStringLiteral("archiveBrowserCard")), nullptr);
    EXPECT_EQ(rowValue(QStringLiteral("reportTitleRow")), QStringLiteral("Offre de location"));
    EXPECT_EQ(rowValue(QStringLiteral("reportNormRow")), QStringLiteral("AFNOR NF Z67-147"));
    EXPECT_EQ(rowValue(QStringLiteral("reportTxidRow")), *anchored.txid);
    EXPECT_EQ(rowValue(QStringLiteral("reportNtpRow")), QStringLiteral("-120 ms"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("reportProxyBadge"))->text(),
              localisation.tr("ui.audit_screen.detecte"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("reportCapturesHeading"))->text(),
              localisation.tr("ui.audit_screen.captures", {{QStringLiteral("length"), QStringLiteral("3")}}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(find(QStringLiteral("captureScreenshot%1").arg(i)), nullptr);
        // Buttons are expected for captures 0 and 2 only, as capture 1 was made without a source.
        EXPECT_EQ(find(QStringLiteral("captureSourceButton%1").arg(i)) != nullptr, i != 1);
    }
    scrollTo(QStringLiteral("webConstatReportCard"));
    quorvantis::testing::saveScreenshot(*screen, QStringLiteral("audit_capture_report"), QSize(1280, 720));
    scrollTo(QStringLiteral("captureReportCard1"));
    quorvantis::testing::saveScreenshot(*screen, QStringLiteral("audit_capture_report_cards"),
                                        QSize(1280, 720));
    screen->resize(600, 900);
    // The lookup inside goes through page() again, so it works on whichever page the layout shows
    // at this width.
    scrollTo(QStringLiteral("webConstatReportCard"));
    quorvantis::testing::saveScreenshot(*screen, QStringLiteral("audit_capture_report"), QSize(600, 900));
    screen->resize(1280, 720);
    QApplication::processEvents();

    // The third capture is entry screenshots/capture_2.png; its badge and file say 3.
    EXPECT_EQ(find<QLabel>(QStringLiteral("captureBadge2"))->text(), QStringLiteral("Capture 3"));
    // Indexes start at zero: 2 is the last of three captures, and 3 has to give nothing, not a
    // neighbour's image.
    EXPECT_EQ(state().findCaptureScreenshot(2), shots[2]);
    EXPECT_FALSE(state().findCaptureScreenshot(3));
    dialog.answers = {saved.filePath(QStringLiteral("capture_3.png"))};
    find<QToolButton>(QStringLiteral("captureSaveButton2"))->click();
    // The save runs as a coroutine, so the request may arrive after the click returns.
    ASSERT_TRUE(waitUntil([&] { return dialog.requests.size() == 1; }));
    EXPECT_EQ(dialog.requests[0].suggestedName, QStringLiteral("capture_3.png"));
    EXPECT_EQ(dialog.requests[0].title, localisation.tr("ui.audit_screen.enregistrer_la_capture"));
    EXPECT_TRUE(dialog.requests[0].extensions.isEmpty());
    // The bytes have gone through finalisation, encryption and decryption by now and must still
    // equal the original image.
    EXPECT_EQ(dialog.requests[0].bytes, shots[2]);
    QApplication::processEvents();
    EXPECT_TRUE(snackText().isEmpty());

    // A failed save says so in red, like the verifier's other saves.
    dialog.failure = "disque plein";
    find<QToolButton>(QStringLiteral("captureSaveButton0"))->click();
    ASSERT_TRUE(waitUntil([&] { return snackText().contains(QStringLiteral("disque plein")); }));
    // Translating with an empty error gives the fixed beginning of the message, which can be
    // compared without knowing the error text that follows.
    EXPECT_TRUE(snackText().startsWith(
        localisation.tr("ui.audit_screen.erreur_lors_de_la_sauvegarde", {{QStringLiteral("e"), QString()}})));
    dialog.failure.reset();

    // The source shows as text, markup and all.
    find<QPushButton>(QStringLiteral("captureSourceButton0"))->click();
    // Searched from the screen and not through find(), which looks only inside the current page.
    auto* source = screen->findChild<qv::HtmlSourceDialog*>(QStringLiteral("htmlSourceDialog"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->size(), QSize(700, 520));
    EXPECT_EQ(source->findChild<QPlainTextEdit*>(QStringLiteral("htmlSourceDialogText"))->toPlainText(),
              QStringLiteral("<html><b>x</b> page 0</html>"));
    quorvantis::testing::saveScreenshot(*source, QStringLiteral("audit_capture_source"));
    // Closing may delete the dialog or merely hide it. This pointer turns null on deletion, so the
    // wait below accepts either outcome without touching a dead object.
    const QPointer<qv::HtmlSourceDialog> open(source);
    source->findChild<QToolButton*>(QStringLiteral("htmlSourceDialogClose"))->click();
    ASSERT_TRUE(waitUntil([&] { return open.isNull() || !open->isVisible(); }));
}

TEST_F(WebConstatReportViewTest, MissingKeysTakeTheirStandIns) {
    openCapture();
    // A copy, not a reference: showReport() overwrites the state's report, and each case has to
    // start from the untouched one.
    const Json original = *state().captureReport;
    // Removes top-level keys, then optionally one key inside the audit block. Do not remove
    // "auditReport" and name an audit key in the same call: indexing the missing block would
    // create a null, and erasing from a null throws.
    const auto without = [&](std::initializer_list<const char*> keys, const char* auditKey = nullptr) {
        Json report = original;
        for (const char* key : keys) {
            report.erase(key);
        }
        if (auditKey != nullptr) {
            report["auditReport"].erase(auditKey);
        }
        return report;
    };
    Json zero = original;
    // Zero is stored here and absent in a later case; both have to read "+0 ms".
    zero["auditReport"]["ntpOffsetMs"] = 0;
    Json emptyTime = original;
    // Kept distinct from a missing timestamp: neither shows a row, but the export below treats
    // them differently.
    emptyTime["timestamp"] = "";
    Json noProxy = without({}, "proxyDetected");
    // An audit that kept its sources, whose echo answered from this machine.
    Json sourced = original;
    sourced["auditReport"]["ipAddress"] = "127.0.0.1";
    sourced["auditReport"]["ipLookupUrl"] = "http://127.0.0.1:8080/ip";
    sourced["auditReport"]["ntpServer"] = "127.0.0.1:1123";
    sourced["auditReport"]["proxyMethod"] = qw::WebConstatAuditReport::kProxyMethodEnvironmentAndSystem;
    sourced["auditReport"]["osSource"] = "/etc/os-release";
    // No value means that the row must not exist, as with "no source kept". An empty string means
    // that it exists and is blank, as with "no audit".
    const struct {
        const char* name;
        Json report;
        const char* row;
        std::optional<QString> value;
    } cases[] = {
        {"no norm", without({"norm"}), "reportNormRow", QStringLiteral("AFNOR NF Z67-147")},
        {"no title", without({"title"}), "reportTitleRow", localisation.tr("ui.audit_screen.constat_web")},
        {"timestamp as stored", original, "reportTimestampRow",
         QString::fromStdString(original["timestamp"].get<std::string>())},
        {"empty timestamp", emptyTime, "reportTimestampRow", std::nullopt},
        {"no timestamp", without({"timestamp"}), "reportTimestampRow", std::nullopt},
        {"offset 0", zero, "reportNtpRow", QStringLiteral("+0 ms")},
        {"offset -120", original, "reportNtpRow", QStringLiteral("-120 ms")},
        {"no offset", without({}, "ntpOffsetMs"), "reportNtpRow", QStringLiteral("+0 ms")},
        {"no address", without({}, "ipAddress"), "reportIpRow", QStringLiteral("N/A")},
        {"no system", without({}, "osInfo"), "reportOsRow", QStringLiteral("N/A")},
        {"no audit", without({"auditReport"}), "reportAuditAtRow", QString()},
        {"a public address", original, "reportIpRow", QStringLiteral("203.0.113.7")},
        {"no source kept", original, "reportIpSourceRow", std::nullopt},
        {"a loopback address", sourced, "reportIpRow",
         localisation.tr("web_constat.detail.ip_loopback",
                         {{QStringLiteral("address"), QStringLiteral("127.0.0.1")}})},
        {"the echo asked", sourced, "reportIpSourceRow", QStringLiteral("http://127.0.0.1:8080/ip")},
        {"the time server", sourced, "reportNtpServerRow", QStringLiteral("127.0.0.1:1123")},
        {"the proxy method", sourced, "reportProxyMethodRow",
         localisation.tr("web_constat.detail.proxy_method_env_system")},
        {"the system's source", sourced, "reportOsSourceRow", QStringLiteral("/etc/os-release")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showReport(c.report);
        const QString row = QString::fromLatin1(c.row);
        // Presence is checked first, because rowValue() cannot tell a blank row from a missing
        // one.
        EXPECT_EQ(find(row) != nullptr, c.value.has_value());
        if (c.value) {
            EXPECT_EQ(rowValue(row), *c.value);
        }
    }
    showReport(noProxy);
    auto* badge = find<QLabel>(QStringLiteral("reportProxyBadge"));
    EXPECT_EQ(badge->text(), localisation.tr("ui.audit_screen.aucun_proxy"));
    EXPECT_FALSE(badge->property("proxyDetected").toBool());
    // Without the list the heading counts 0 and no card is built, not even the first.
    showReport(without({"captures"}));
    EXPECT_EQ(find(QStringLiteral("captureReportCard0")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("reportCapturesHeading"))->text(),
              localisation.tr("ui.audit_screen.captures", {{QStringLiteral("length"), QStringLiteral("0")}}));

    // An empty time does not parse and a page that is no object cannot be rebuilt: the export fails in
    // red and ends. A missing time is the time of the export: the report is offered.
    Json notAnObject = original;
    // The second page becomes a plain number while the list keeps its three entries, so only the
    // type of that entry is wrong.
    notAnObject["captures"][1] = 7;
    const struct {
        const char* name;
        Json report;
        bool fails;
    } exports[] = {{"empty timestamp", emptyTime, true},
                   {"a page that is no object", notAnObject, true},
                   {"no timestamp", without({"timestamp"}), false}};
    for (const auto& c : exports) {
        SCOPED_TRACE(c.name);
        quorvantis::framework::SnackBar* old = quorvantis::framework::SnackBar::current(*screen->window());
        // The message of the previous case has to be gone first; otherwise the wait for an error
        // would be met at once by the old one.
        if (old != nullptr) {
            old->dismiss();
        }
        ASSERT_TRUE(waitUntil([&] { return snackText().isEmpty(); }));
        showReport(c.report);
        find<QPushButton>(QStringLiteral("webConstatExportButton"))->click();
        if (c.fails) {
            ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
            EXPECT_TRUE(snackText().startsWith(
                localisation.tr("ui.audit_screen.erreur_pdf", {{QStringLiteral("e"), QString()}})));
        } else {
            QFileDialog* shareDialog =
                quorvantis::testing::shownFileDialog(quorvantis::runner::ShareSaveDialog::kDialogName);
            ASSERT_NE(shareDialog, nullptr);
            // Cancelling is not an error: the export ends without a message, as checked below.
            quorvantis::testing::pressFileDialogButton(shareDialog, QDialogButtonBox::Cancel);
        }
        // The flag falls when the export is over, whichever way it ended, so the message and the
        // folder are judged only after that.
        ASSERT_TRUE(waitUntil([&] { return !state().isExportingReport; }));
        EXPECT_EQ(snackText().isEmpty(), !c.fails);
        // Holds for all three cases: failure on the time, failure on a page, and a cancelled
        // dialog.
        EXPECT_TRUE(leftInTemporary().isEmpty()) << leftInTemporary().join(u' ').toStdString();
    }
}

TEST_F(WebConstatReportViewTest, TheExportUsesTheVerifiedTransactionAndLeavesNoScreenshotBehind) {
    openCapture();
    // Typing in the field after the verification changes neither the row nor the report.
    find<QLineEdit>(QStringLiteral("auditTxidField"))->setText(QStringLiteral("forged-transaction-id"));
    // Forces a refresh with the altered field in place. A row that read the field would now show
    // the typed text.
    emit state().changed();
    QApplication::processEvents();
    EXPECT_EQ(rowValue(QStringLiteral("reportTxidRow")), *anchored.txid);

    find<QPushButton>(QStringLiteral("webConstatExportButton"))->click();
    QFileDialog* shareDialog =
        quorvantis::testing::shownFileDialog(quorvantis::runner::ShareSaveDialog::kDialogName);
    ASSERT_NE(shareDialog, nullptr);
    // The export waits for the dialog's answer, so the checks from here to the Save press see it
    // midway: flag set, button disabled, progress shown.
    EXPECT_TRUE(state().isExportingReport);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("webConstatExportButton"))->isEnabled());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("webConstatExportButton"))->text(),
              localisation.tr("ui.audit_screen.export"));
    EXPECT_NE(find(QStringLiteral("webConstatExportProgress")), nullptr);
    scrollTo(QStringLiteral("webConstatReportCard"));
    quorvantis::testing::saveScreenshot(*screen, QStringLiteral("audit_capture_report_exporting"),
                                        QSize(1280, 720));
    // The name carries the first 8 characters of the file hash: a hash starting "0a1b2c3d" gives
    // "constat_web_0a1b2c3d.pdf".
    EXPECT_EQ(quorvantis::testing::suggestedFileName(shareDialog),
              QStringLiteral("constat_web_") + anchored.fileHash.left(8) + QStringLiteral(".pdf"));
    // While the report is offered its screenshots sit in one private folder.
    const QStringList during = leftInTemporary();
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(during.size(), 1);
    const QFileInfo folder(QDir(temporary.path()).filePath(during[0]));
    // The group must not read the folder, and others must neither read nor enter it. Mode 0700
    // passes, while 0755 leaves bits in the mask and fails.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    quorvantis::testing::chooseInFileDialog(shareDialog, saved.path(), QStringLiteral("rapport.pdf"),
                                            QDialogButtonBox::Save);
    ASSERT_TRUE(waitUntil([&] { return !state().isExportingReport; }));
    EXPECT_TRUE(leftInTemporary().isEmpty()) << leftInTemporary().join(u' ').toStdString();
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();
    // The flag can change before the widgets do, so the page gets a turn before its button is
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("webConstatExportButton"))->isEnabled());
    EXPECT_EQ(find(QStringLiteral("webConstatExportProgress")), nullptr);

    QFile file(saved.filePath(QStringLiteral("rapport.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const quorvantis::testing::ReadPdf pdf = quorvantis::testing::readPdf(
        file.readAll(), QStringLiteral(QV_BUILD_DIR "/test-artifacts/web_capture_report"),
        QStringLiteral("verifier_report.pdf"));
    // The txid has to be a whole line of its own, not cut by a line break; the plain text searches
    // below accept a match anywhere.
    EXPECT_TRUE(pdf.lines().contains(*anchored.txid)) << pdf.text.toStdString();
    // Part of the typed text is enough, so a break later in the word cannot hide it.
    EXPECT_FALSE(pdf.text.contains(QStringLiteral("forged")));
    EXPECT_TRUE(pdf.lines().contains(anchored.fileHash));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("ML-DSA-87 (FIPS 204)")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Non disponible pour ce constat")));
    // The three screenshots reached the report, and the logo of each page.
    int screenshots = 0;
    for (const QString& line : pdf.images.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        // The fourth and fifth columns are compared with the width and height given to the test
        // images. The length test comes first, so that a short line is skipped and not read past
        // its end. Images of another size, such as a logo, add nothing.
        screenshots +=
            columns.size() > 4 && columns[3] == QStringLiteral("640") && columns[4] == QStringLiteral("360")
                ? 1
                : 0;
    }
    // One match per capture, at full pixel size: an image missing, repeated or scaled down changes
    // the count.
    EXPECT_EQ(screenshots, 3) << pdf.images.toStdString();
}

} // namespace QV_UNIT_ID
} // namespace
