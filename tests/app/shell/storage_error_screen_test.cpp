/*
 * Checks the two forms of the storage error screen: one built with a reset context, which offers
 * to reset the storage and quit, and one built with a retry task, which offers another attempt.
 * The fixture builds the first form over a fake storage and a counter in place of quitting, so a
 * test can press buttons and then read whether anything was removed or a quit was asked for.
 * Widgets are found by object name, and their texts are compared with translations from the same
 * Localisation the screen was given.
 */
#include "../../support/fake_secure_storage.h"
#include "../../support/qt_printers.h"
#include "../../support/wait_until.h"
#include "hosted/hosted_auth.h"
#include "localisation/localisation.h"
#include "messenger_hub.h"
#include "shell/storage_error/storage_error_screen.h"
#include "shell/widgets/product_icon.h"
#include "shell/widgets/spaced_text.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::shell::ProductIcon;
using quorvantis::shell::ResetStorageContext;
using quorvantis::shell::StorageErrorScreen;
using quorvantis::testing::FakeSecureStorage;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class StorageErrorScreenTest : public ::testing::Test {
protected:
    static fw::Localisation french(const QString& settingsFile) {
        fw::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"), settingsFile);
        localisation.initialise();
        return localisation;
    }

    // The title and the headline that says what failed, as plain text.
    void expectHeadings(const StorageErrorScreen& shown, const char* headlineKey) {
        struct Text {
            const char* objectName;
            const char* key;
        } texts[] = {{"storageErrorTitle", "ui.main.coffre_fort_securise"},
                     {"storageErrorHeadline", headlineKey}};
        for (const Text& text : texts) {
            SCOPED_TRACE(text.objectName);
            auto* label = shown.findChild<QLabel*>(text.objectName);
            // A missing label ends this helper alone, since ASSERT_NE returns from the function it
            // stands in; the calling test goes on with its own checks.
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), localisation.tr(text.key));
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }

    // Members are built in this order and destroyed in reverse. The settings folder must exist
    // before localisation takes a path in it, hub before module, and module before auth. The
    // screen comes last because it is built from the members above it, so anything new that it
    // needs has to be declared before it.
    QTemporaryDir folder;
    QTemporaryDir settings;
    fw::Localisation localisation = french(settings.filePath(fw::Localisation::settingsFileName));
    FakeSecureStorage storage;
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    fw::HostedAuth auth{module, fw::HostedBackendOptions::defaults()};
    int quits = 0;
    // Markup in the error must be shown as it is, not read as rich text.
    const QString error = QStringLiteral("The encryption key has to be a 32 byte (256 bit) array. <b>x</b>");
    const QString stackTrace = QStringLiteral("#0 LocalBox::open\n#1 main");
    StorageErrorScreen screen{error, stackTrace, localisation,
                              ResetStorageContext{storage, auth, folder.path(), [this] {
                                                      // Counts the request to quit, so the test process
                                                      // keeps running and the number can be checked.
                                                      ++quits;
                                                  }}};
};

TEST_F(StorageErrorScreenTest, ShowsWhatFailedWithTheTechnicalDetailsAndTheResetButton) {
    screen.resize(480, 800);
    screen.show();
    expectHeadings(screen, "ui.main.erreur_d_initialisation_du_stockage");
    auto* details = screen.findChild<QPlainTextEdit*>("storageErrorDetails");
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->toPlainText(),
              localisation.tr("ui.main.details_techniques", {{"error", error}, {"stackTrace", stackTrace}}));
    EXPECT_TRUE(details->toPlainText().contains("<b>x</b>"));
    EXPECT_TRUE(details->isReadOnly());
    EXPECT_TRUE(details->font().families().startsWith("Nimbus Mono PS"));

    auto* icon = screen.findChild<ProductIcon*>("productIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(80, 80));
    // In an icon of 80 by 80, the point (40, 20) lies on the middle column, a quarter of the way
    // down.
    EXPECT_EQ(icon->grab().toImage().pixelColor(40, 20), ProductIcon::gold);

    auto* button = screen.findChild<QPushButton*>("resetStorageButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), localisation.tr("ui.main.reinitialiser_le_stockage_quitter"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->width(), details->width()) << "the button spans the column";
    EXPECT_GT(details->height(), 300) << "the details take the remaining height";
}

TEST_F(StorageErrorScreenTest, TheButtonAsksBeforeResetting) {
    screen.show();
    screen.findChild<QPushButton*>("resetStorageButton")->click();
    QDialog* confirmation = nullptr;
    // The dialog is looked up again on every poll, and finding it is not enough: it must also be
    // visible before Cancel is pressed.
    ASSERT_TRUE(waitUntil([&] {
        confirmation = screen.findChild<QDialog*>("resetStorageConfirmDialog");
        return confirmation != nullptr && confirmation->isVisible();
    }));
    confirmation->findChild<QPushButton*>("resetStorageConfirmDialogCancel")->click();
    // A dialog that was merely hidden would still be found, so this waits until it has left the
    // screen's child tree.
    EXPECT_TRUE(
        waitUntil([&] { return screen.findChild<QDialog*>("resetStorageConfirmDialog") == nullptr; }));
    EXPECT_TRUE(storage.removed.isEmpty());
    EXPECT_EQ(quits, 0);
}

// A locked or missing keyring: the same frame says so and offers only to try again, which runs once per
// press and not while an attempt is under way.
TEST_F(StorageErrorScreenTest, ALockedKeyringOffersTheRetryAndNeverTheReset) {
    int retries = 0;
    // The counter is captured by reference and declared before the screen, so it outlives it. The
    // task ends without suspending, so the disabled button checked below does not depend on a slow
    // attempt.
    StorageErrorScreen keyring{error, stackTrace, localisation, [&]() -> QCoro::Task<> {
                                   ++retries;
                                   co_return;
                               }};
    keyring.resize(480, 800);
    keyring.show();
    expectHeadings(keyring, "ui.main.trousseau_verrouille_ou_indisponible");
    auto* explanation = keyring.findChild<quorvantis::shell::SpacedText*>("storageErrorExplanation");
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->text(), localisation.tr("ui.main.le_trousseau_du_systeme_est_verrouille"));
    EXPECT_EQ(keyring.findChild<QPlainTextEdit*>("storageErrorDetails")->toPlainText(),
              localisation.tr("ui.main.details_techniques", {{"error", error}, {"stackTrace", stackTrace}}));
    EXPECT_EQ(keyring.findChild<QPushButton*>("resetStorageButton"), nullptr);

    auto* retry = keyring.findChild<QPushButton*>("retryKeyringButton");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), localisation.tr("ui.main.reessayer"));
    // The first press has to disable the button at once. click() does nothing on a disabled
    // button, so the second press must not bring retries to 2.
    retry->click();
    retry->click();
    EXPECT_FALSE(retry->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return retries == 1; }));
    // The condition never holds, so this wait just lets its timeout run out, giving a wrongly
    // queued second attempt time to show up in the counter.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(retries, 1);
    EXPECT_TRUE(storage.removed.isEmpty());
}

} // namespace QV_UNIT_ID
} // namespace
