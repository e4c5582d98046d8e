/*
 * Runs the real audit screen against the fixture's ledger gateway: a test stores a record, types
 * its txid, clicks start, then looks widgets up by object name. Tests wait for screen->state() to
 * reach a point and then often turn the event loop, because the widgets follow the state with a
 * delay. The provider container gives the screen its language, dialog, gateway and printing
 * client, so it has to exist first and outlive the screen. A shared flag can hold the pauses of a
 * verification to look at it half way.
 */
#include "audit_backend_fixture.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "platform/file_selector_provider.h"
#include "platform/printing_client_provider.h"
#include "printing_rig.h"
#include "screenshot.h"
#include "shell/backend/backend_providers.h"
#include "shell/root/responsive_layout.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "verification/audit_page.h"
#include "verification/audit_screen.h"
#include "widgets/text_controller.h"

#include <QApplication>
#include <QCoroTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using quorvantis::testing::AuditBackendFixture;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;
using quorvantis::verification::AuditPage;
using quorvantis::verification::AuditScreen;

namespace {
namespace QV_UNIT_ID {

// Fields are destroyed in reverse order: the screen first, then the container it refers to, then
// the printing client whose address the container was given. Reordering them would leave a
// dangling reference at teardown.
class AuditScreenTest : public AuditBackendFixture {
protected:
    quorvantis::testing::PrintingRig printing;
    std::unique_ptr<quorvantis::framework::state::ProviderContainer> scope;
    std::unique_ptr<AuditScreen> screen;
    // Pauses that hold until the test lets them go, so a running verification can be looked at.
    bool holdPauses = false;

    void SetUp() override {
        AuditBackendFixture::SetUp();
        quorvantis::framework::AppTheme::apply(*qApp,
                                               QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        std::vector<quorvantis::framework::state::ProviderOverride> overrides;
        overrides.push_back(quorvantis::framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(quorvantis::framework::fileSelectorProvider.overrideWithValue(
            static_cast<quorvantis::framework::FileSelector*>(&dialog)));
        overrides.push_back(quorvantis::shell::ledgerGatewayOriginProvider.overrideWithValue(gateway));
        overrides.push_back(
            quorvantis::framework::printingClientProvider.overrideWithValue(&printing.client));
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(std::move(overrides));
        makeScreen();
    }

    // The screen in the localisation's current language.
    void makeScreen() {
        // On a second call the new screen is built before the old one is destroyed, so for a
        // moment both exist on one container. The lambda ignores how long a pause should last: it
        // ends at once while holdPauses is false, otherwise when the flag drops.
        screen = std::make_unique<AuditScreen>(*scope, QStringLiteral("anna@example.org"),
                                               [this](std::chrono::milliseconds) -> QCoro::Task<> {
                                                   co_await waitFor([this] { return !holdPauses; });
                                               });
        screen->resize(1280, 720);
        screen->show();
    }

    // Takes the condition by value, so that it lives in the coroutine frame while the coroutine is
    // suspended. It is checked before the first sleep, so a condition that already holds costs no
    // delay. There is no time limit.
    static QCoro::Task<> waitFor(std::function<bool()> condition) {
        while (!condition()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        }
    }

    // Each layout has its own page. Searching from the current one keeps find() from returning a
    // widget of the same name in the other. Ask again after a resize across the layout limit,
    // since an earlier result may no longer be the current page.
    AuditPage* page() const {
        return screen->responsiveLayout()->current() == screen->responsiveLayout()->desktopChild()
                   ? screen->desktopPage()
                   : screen->mobilePage();
    }
    // Gives nullptr when no descendant has this name and type, which is how tests check that a
    // card is gone.
    template <typename T = QWidget> T* find(const QString& name) const { return page()->findChild<T*>(name); }
    // Only starts the run; the caller waits for the state it needs. click() does nothing while the
    // button is disabled, as it is during a run.
    void verify(const QString& txid) {
        find<QLineEdit>(QStringLiteral("auditTxidField"))->setText(txid);
        find<QPushButton>(QStringLiteral("auditStartButton"))->click();
    }
    // Asks for a desktop and a narrow picture, then returns to 1280 by 720 and lets the layout
    // settle, so page() gives the desktop page afterwards.
    void shoot(const QString& name) {
        saveScreenshot(*screen, name, QSize(1280, 720));
        saveScreenshot(*screen, name, QSize(600, 900));
        screen->resize(1280, 720);
        QApplication::processEvents();
    }
    // Lines count from 1, so 3 reads the label reportStep3. The label is used unchecked, so call
    // this only once the report is built.
    QString lineState(int line) const {
        return find<QLabel>(QStringLiteral("reportStep%1").arg(line))->property("stepState").toString();
    }
};

TEST_F(AuditScreenTest, AFullArchiveIsVerifiedDecryptedAndBrowsed) {
    EXPECT_EQ(screen->responsiveLayout()->current(), screen->responsiveLayout()->desktopChild());
    auto* sidebar = screen->findChild<quorvantis::shell::DesktopSidebar*>();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->selectedIndex(), 3);
    EXPECT_LE(screen->desktopPage()->findChild<QWidget*>(QStringLiteral("auditPageColumn"))->width(), 800);

    // Entries are numbered from 0 in this order: archiveEntryPreview1 opens Data.JSON, whose
    // extension is in upper case and whose value contains markup.
    const QByteArray zip = zipOf({{QStringLiteral("files/photo.jpg"), "jpeg"},
                                  {QStringLiteral("Data.JSON"), R"({"b":1,"a":"<b>x</b>"})"},
                                  {QStringLiteral("notes.txt"), "bonjour"}});
    const QString txid = anchorFull(encrypt(zip));
    holdPauses = true;
    verify(txid);
    // Waits for the state and for the card, as the card is built later. The run is still held in
    // its pauses here, so the start button must be disabled.
    ASSERT_TRUE(waitUntil(
        [&] { return screen->state().archiveAnalysed && find(QStringLiteral("reportCard")); }, 20000));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("auditStartButton"))->isEnabled());
    shoot(QStringLiteral("audit_running"));
    holdPauses = false;
    ASSERT_TRUE(waitUntil([&] { return screen->state().signatureVerified; }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(lineState(3), QStringLiteral("done"));
    ASSERT_NE(find(QStringLiteral("downloadCard")), nullptr);
    ASSERT_NE(find(QStringLiteral("decryptCard")), nullptr);
    EXPECT_EQ(find(QStringLiteral("proofOnlyCard")), nullptr);
    shoot(QStringLiteral("audit_succeeded"));

    find<QLineEdit>(QStringLiteral("auditPasswordField"))->setText(QString::fromLatin1(kPassword));
    find<QPushButton>(QStringLiteral("decryptArchiveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return screen->state().openedArchive.has_value(); }, 30000));
    QApplication::processEvents();
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("auditPasswordField"))->isEnabled());
    EXPECT_EQ(find(QStringLiteral("decryptArchiveButton")), nullptr);
    ASSERT_NE(find(QStringLiteral("archiveBrowserCard")), nullptr);
    EXPECT_NE(find(QStringLiteral("archiveEntryRow2")), nullptr);
    page()->ensureWidgetVisible(find(QStringLiteral("archiveBrowserCard")), 0, 0);
    shoot(QStringLiteral("audit_browser"));

    find<QToolButton>(QStringLiteral("archiveEntryPreview1"))->click();
    // Searched from the screen, because find() covers only the current page and the sheet need not
    // be inside it.
    ASSERT_TRUE(
        waitUntil([&] { return screen->findChild<QWidget*>(QStringLiteral("archiveEntryPreviewSheet")); }));
    shoot(QStringLiteral("audit_preview_json"));
    // Saving from the sheet closes it before the dialog opens.
    dialog.answers = {QStringLiteral("/tmp/saved.json")};
    screen->findChild<QToolButton*>(QStringLiteral("archiveEntryPreviewSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return dialog.requests.size() == 1; }));
    EXPECT_EQ(dialog.requests[0].suggestedName, QStringLiteral("Data.JSON"));
    EXPECT_TRUE(dialog.requests[0].extensions.isEmpty());
    ASSERT_TRUE(waitUntil([&] {
        const auto* sheet = screen->findChild<QWidget*>(QStringLiteral("archiveEntryPreviewSheet"));
        return sheet == nullptr || !sheet->isVisibleTo(screen.get());
    }));

    dialog.failure = "disque plein";
    find<QToolButton>(QStringLiteral("archiveEntrySave0"))->click();
    ASSERT_TRUE(
        waitUntil([&] { return quorvantis::framework::SnackBar::current(*screen->window()) != nullptr; }));
    EXPECT_TRUE(quorvantis::framework::SnackBar::current(*screen->window())
                    ->text()
                    .contains(QStringLiteral("disque plein")));
    dialog.failure.reset();

    find<QPushButton>(QStringLiteral("auditNewSearchButton"))->click();
    QApplication::processEvents();
    EXPECT_EQ(find(QStringLiteral("reportCard")), nullptr);
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("auditTxidField"))->text().isEmpty());
}

TEST_F(AuditScreenTest, FailuresMismatchesAndProofOnlyShowTheirLines) {
    const QString fileHash(64, u'a');
    const QString proofOnly = txidFor('p');
    putRaw(proofOnly,
           nlohmann::ordered_json({{"fileHash", fileHash.toStdString()},
                                   {"signature", signatureOf(fileHash).toStdString()},
                                   {"publicKey", publicKeyHex().toStdString()},
                                   {"pqc_algorithm", "ML-DSA-87"}})
               .dump(),
           "application/json");
    const QString badSignature = txidFor('b');
    putRaw(badSignature,
           nlohmann::ordered_json({{"fileHash", fileHash.toStdString()},
                                   {"signature", signatureOf(QString(64, u'b')).toStdString()},
                                   {"publicKey", publicKeyHex().toStdString()},
                                   {"pqc_algorithm", "ML-DSA-87"}})
               .dump(),
           "application/json");
    const QString html = txidFor('h');
    putRaw(html, "<html>erreur</html>", "text/html");
    const struct {
        QString txid;
        const char* shot;
        int failedLine;
    } failures[] = {{txidFor('n'), "audit_failed_line1", 1},
                    {html, "audit_failed_line2", 2},
                    {badSignature, "audit_failed_line3", 3}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.shot);
        verify(c.txid);
        ASSERT_TRUE(waitUntil([&] { return screen->state().verificationFailed; }, 20000));
        QApplication::processEvents();
        EXPECT_EQ(lineState(c.failedLine), QStringLiteral("failed"));
        // Lines before the failed one must have ended well: badSignature checks 1 and 2, the first
        // case checks none.
        for (int line = 1; line < c.failedLine; ++line) {
            EXPECT_EQ(lineState(line), QStringLiteral("done"));
        }
        EXPECT_EQ(find(QStringLiteral("reportCard"))->property("verifierBorder").toString(),
                  QStringLiteral("error"));
        shoot(QString::fromLatin1(c.shot));
        find<QPushButton>(QStringLiteral("auditNewSearchButton"))->click();
        QApplication::processEvents();
    }

    find<QPushButton>(QStringLiteral("auditOptionsToggle"))->click();
    QApplication::processEvents();
    shoot(QStringLiteral("audit_expected_fingerprint_field"));
    find<QLineEdit>(QStringLiteral("auditExpectedFingerprintField"))->setText(QString(64, u'0'));
    // Hidden again, the typed value is still compared.
    find<QPushButton>(QStringLiteral("auditOptionsToggle"))->click();
    QApplication::processEvents();
    verify(proofOnly);
    ASSERT_TRUE(waitUntil([&] { return screen->state().signatureVerified; }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(screen->state().expectedFingerprintMatches, false);
    // A valid signature is not enough for the success border: a different expected fingerprint
    // alone turns it to error.
    EXPECT_EQ(find(QStringLiteral("reportCard"))->property("verifierBorder").toString(),
              QStringLiteral("error"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("reportStatus"))->text(),
              localisation.tr("ui.audit_screen.audit_valide_avec_divergence"));
    EXPECT_NE(find(QStringLiteral("proofOnlyCard")), nullptr);
    EXPECT_EQ(find(QStringLiteral("downloadCard")), nullptr);
    EXPECT_NE(find(QStringLiteral("signerKeySource")), nullptr);
    // Zero-width spaces (U+200B) in the label would break the comparison. Only the key's first and
    // last 10 digits are shown.
    EXPECT_EQ(find<QLabel>(QStringLiteral("signerKey"))->text().remove(QChar(0x200B)),
              localisation.tr("ui.audit_screen.pub_dili5",
                              {{QStringLiteral("substring"), publicKeyHex().left(10)},
                               {QStringLiteral("substring2"), publicKeyHex().right(10)}}));
    shoot(QStringLiteral("audit_mismatch_proof_only"));

    // A new search also forgets the expected fingerprint, so the same record now ends with the
    // success border.
    screen->state().startNewSearch();
    verify(proofOnly);
    ASSERT_TRUE(waitUntil([&] { return screen->state().signatureVerified; }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(find(QStringLiteral("reportCard"))->property("verifierBorder").toString(),
              QStringLiteral("success"));
    page()->ensureWidgetVisible(find(QStringLiteral("proofOnlyCard")), 0, 0);
    shoot(QStringLiteral("audit_proof_only"));

    // The desktop layout begins at a width of exactly 1024, so 1023 gives the mobile one. The
    // finished verification has to survive the switch.
    screen->resize(1023, 720);
    QApplication::processEvents();
    EXPECT_EQ(screen->responsiveLayout()->current(), screen->responsiveLayout()->mobileChild());
    EXPECT_TRUE(screen->findChild<QToolButton*>(QStringLiteral("auditRefresh"))->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->state().signatureVerified);
    screen->resize(1024, 720);
    QApplication::processEvents();
    EXPECT_EQ(screen->responsiveLayout()->current(), screen->responsiveLayout()->desktopChild());
}

// A user scrolls down to the decrypt card, types the password there and decrypts: the page stays where the
// user was instead of jumping back to its top while its cards are built again.
TEST_F(AuditScreenTest, ARefusedLedgerRecordIsReportedInTheChosenLanguage) {
    // Has to come before makeScreen(), because the screen from SetUp() was built in the earlier
    // language.
    localisation.setLanguage(QStringLiteral("en"));
    makeScreen();
    const QString txid = txidFor('k');
    putRaw(txid, R"({"fileHash":"ab","publicKey":"4b4559"})", "application/json");
    verify(txid);
    ASSERT_TRUE(waitUntil([&] { return screen->state().verificationFailed; }, 20000));
    QApplication::processEvents();
    EXPECT_EQ(lineState(1), QStringLiteral("done"));
    EXPECT_EQ(lineState(2), QStringLiteral("failed"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("reportStatus"))->text(),
              QStringLiteral("The ledger record has no “signature” field."));
    shoot(QStringLiteral("audit_ledger_check_failed_en"));
}

TEST_F(AuditScreenTest, DecryptingKeepsThePageWhereTheUserScrolledTo) {
    const QByteArray zip = zipOf({{QStringLiteral("notes.txt"), "bonjour"}});
    verify(anchorFull(encrypt(zip)));
    ASSERT_TRUE(waitUntil([&] { return screen->state().signatureVerified; }, 20000));
    QApplication::processEvents();
    auto* field = find<QLineEdit>(QStringLiteral("auditPasswordField"));
    // At a height of 480 the page no longer fits, so it can scroll. The width still gives the
    // desktop layout.
    screen->resize(1280, 480);
    QApplication::processEvents();
    page()->verticalScrollBar()->setValue(page()->verticalScrollBar()->maximum());
    const int scrolled = page()->verticalScrollBar()->value();
    // At 0 the last check would pass even if the page jumped to its top.
    ASSERT_GT(scrolled, 0);
    field->setFocus();
    QTest::keyClicks(field, QString::fromLatin1(kPassword));
    // A mouse press gives the button the focus before it clicks.
    auto* decrypt = find<QPushButton>(QStringLiteral("decryptArchiveButton"));
    // click() alone does not move the focus. The button is removed once the archive opens, so the
    // focus has to go elsewhere during the rebuild, and that must not scroll the page.
    decrypt->setFocus(Qt::MouseFocusReason);
    decrypt->click();
    ASSERT_TRUE(waitUntil([&] { return screen->state().openedArchive.has_value(); }, 30000));
    // Handling one event can post others, such as layout work, so several turns pass before the
    // position is read.
    for (int turn = 0; turn < 5; ++turn) {
        QApplication::processEvents();
    }
    EXPECT_EQ(page()->verticalScrollBar()->value(), scrolled);
}

} // namespace QV_UNIT_ID
} // namespace
