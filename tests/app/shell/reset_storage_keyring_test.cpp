// The reset against the session's real keyring and the real authentication plugin: a user signed in
// before the reset is not signed in again by the next start.
#include "../../support/dialog_driver.h"
#include "../../support/fake_secure_storage.h"
#include "backend_client.h"
#include "firebase_auth_plugin.h"
#include "hosted/hosted_auth.h"
#include "keychain_session_store.h"
#include "localisation/localisation.h"
#include "messenger_hub.h"
#include "shell/storage_error/reset_storage.h"
#include "task_runner.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
namespace runner = quorvantis::runner;
using quorvantis::testing::pressDialogButton;
using quorvantis::testing::runTask;
using quorvantis::testing::shownDialog;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

TEST(ResetStorageKeyring, AUserSignedInBeforeTheResetIsNotRestoredByTheNextStart) {
    quorvantis::testing::BackendClient backend;
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    auto options =
        fw::HostedBackendOptions::defaults().underOrigin(QString::fromStdString(backend.server->origin()));
    // A project of its own, so the entry never meets a real installation's.
    options.projectId = QStringLiteral("reset-test-") + QString::number(backend.port);
    fw::HostedAuth auth(module, options);
    // A new start of the plugin: the old one goes first, its channel handlers leave with it.
    std::unique_ptr<runner::firebase::FirebaseAuthPlugin> plugin;
    const auto newStart = [&] {
        plugin.reset();
        plugin = std::make_unique<runner::firebase::FirebaseAuthPlugin>(
            hub.hostEnd(), std::make_unique<runner::firebase::KeychainSessionStore>());
    };

    newStart();
    ASSERT_FALSE(runTask(auth.initialize()));
    const fw::HostedUser user = runTask(auth.createUserWithEmailAndPassword("ines@example.org", "pass-1234"));
    newStart();
    ASSERT_EQ(runTask(auth.initialize()), user) << "the session is kept between starts";

    // The start that ends on the storage-error screen never brings the authentication up.
    newStart();
    QTemporaryDir folder;
    QTemporaryDir settings;
    fw::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName));
    localisation.initialise();
    quorvantis::testing::FakeSecureStorage storage;
    QWidget screen;
    int quits = 0;
    bool finished = false;
    auto reset = [&]() -> QCoro::Task<> {
        quorvantis::shell::ResetStorageContext context{storage, auth, folder.path(), [&] {
                                                           ++quits;
                                                       }};
        co_await quorvantis::shell::resetStorage(screen, localisation, std::move(context));
        finished = true;
    };
    auto running = reset();
    pressDialogButton(shownDialog(screen, "resetStorageConfirmDialog"), "Accept");
    QDialog* report = shownDialog(screen, "resetStorageReportDialog");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->findChild<QLabel*>("resetStorageReportDialogMessage")->text(),
              localisation.tr("ui.main.stockage_reinitialise", {{"entries", "8"}, {"files", "0"}}));
    pressDialogButton(report, "Accept");
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(quits, 1);

    newStart();
    EXPECT_FALSE(runTask(auth.initialize()));
}

} // namespace QV_UNIT_ID
} // namespace
