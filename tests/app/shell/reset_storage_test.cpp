/*
 * Runs resetStorage through its dialogs against a fake credential store, real box files on disk
 * and a hosted session held in memory. Each test starts the reset as a coroutine, presses the
 * dialog buttons, and waits for the finished flag before judging the end state. The three outcomes
 * are a refusal that touches nothing, a confirmed reset that deletes, reports and then quits, and
 * a failed deletion that is reported without quitting. Whether the session is really gone is
 * judged by starting a new authentication plugin over the same stored sessions.
 */
#include "../../runner/plugins/memory_session_store.h"
#include "../../support/dialog_driver.h"
#include "../../support/fake_secure_storage.h"
#include "../../support/qt_printers.h"
#include "../../support/wait_until.h"
#include "auth_session.h"
#include "firebase_auth_plugin.h"
#include "hosted/hosted_auth.h"
#include "localisation/localisation.h"
#include "messenger_hub.h"
#include "shell/storage_error/reset_storage.h"
#include "shell/store/local_box.h"
#include "shell/store/local_store_names.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::shell::kSecureVaultBoxName;
using quorvantis::shell::LocalBox;
using quorvantis::shell::resetStorage;
using quorvantis::shell::ResetStorageContext;
using quorvantis::testing::FakeSecureStorage;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The order matters: the confirmed reset compares the list of removed entries with this one
// element by element. Its eight names are also the count shown in the report.
const QStringList kOwnEntries{
    "quorvantis_hive_key",   "has_completed_onboarding", "onboarding_role", "onboarding_need",
    "onboarding_commitment", "pending_first_action",     "email",           "password"};

// A box left open with unflushed writes, so its write-ahead log and index are on disk beside it, a
// credential store that also holds another program's entry, and a hosted session kept by the
// authentication plugin from an earlier run, which nothing in the fallback application has started.
class ResetStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        localisation.initialise();
        const quorvantis::runner::firebase::AuthSession session{"uid-vera", "vera@example.org", true,
                                                                "id-token", "refresh-token",    0};
        // Written straight into the shared store under the key the plugin looks up, so a session
        // exists without any sign-in.
        storedSessions->insert(sessionKey(), session.serialize());
        box = LocalBox::open(folder.path(), kSecureVaultBoxName, QByteArray(32, '\x2A'));
        box->put(QStringLiteral("user_mnemonic"), QStringLiteral("abandon ability able"));
        for (const QString& entry : kOwnEntries) {
            storage.entries.insert(entry, QStringLiteral("value of ") + entry);
        }
        // Must survive every reset; it shows that entries are deleted by name and the store is not
        // simply emptied.
        storage.entries.insert(QStringLiteral("other_program_token"), QStringLiteral("keep me"));
        // Guards the starting point: if the box file, its write-ahead log and its index were not
        // all present, the later counts would prove nothing. A failure here skips the test body.
        ASSERT_EQ(existingBoxFiles(), 3);
    }

    QStringList boxFiles() const {
        const QString path = LocalBox::filePathFor(folder.path(), kSecureVaultBoxName);
        return {path, path + "-wal", path + "-shm"};
    }
    QString sessionKey() const { return "session:" + options.projectId + ":" + options.appId; }
    // What a new start of the authentication plugin restores.
    bool aUserIsRestored() {
        // The old plugin is destroyed before the new one is made. Assigning directly would build
        // the new one first and leave both attached to the same hub for a moment.
        authPlugin.reset();
        authPlugin = makeAuthPlugin();
        std::optional<fw::HostedUser> restored;
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            restored = co_await auth.initialize();
            done = true;
        };
        auto task = run();
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return restored.has_value();
    }
    std::unique_ptr<quorvantis::runner::firebase::FirebaseAuthPlugin> makeAuthPlugin() {
        // Each plugin gets its own store object over the same shared map, so sessions outlive the
        // plugin as they would outlive a process.
        return std::make_unique<quorvantis::runner::firebase::FirebaseAuthPlugin>(
            hub.hostEnd(), std::make_unique<quorvantis::testing::MemorySessionStore>(storedSessions));
    }
    int existingBoxFiles() const {
        const QStringList files = boxFiles();
        return static_cast<int>(
            std::count_if(files.begin(), files.end(), [](const QString& f) { return QFile::exists(f); }));
    }

    void start() {
        finished = false;
        // The task is kept in a member so that the coroutine remains owned while the test works
        // through the dialogs.
        running = run();
    }
    // The context is built before the await: GCC 12 mishandles braced temporaries in coroutine frames.
    QCoro::Task<> run() {
        // The quit callback only counts, so the test process goes on and can check whether and
        // when quitting was asked for.
        ResetStorageContext context{storage, auth, folder.path(), [this] {
                                        ++quits;
                                    }};
        co_await resetStorage(screen, localisation, std::move(context));
        finished = true;
    }

    QDialog* dialog(const char* name) { return quorvantis::testing::shownDialog(screen, name); }
    void press(QDialog* dialog, const char* button) {
        quorvantis::testing::pressDialogButton(dialog, button);
    }

    QString message(QDialog* dialog) const {
        // The label is found by the dialog's own name plus "Message", for example
        // "resetStorageReportDialogMessage".
        return dialog->findChild<QLabel*>(dialog->objectName() + "Message")->text();
    }

    // Member order matters from here on: the hub must exist before the messenger and the plugin,
    // storedSessions before makeAuthPlugin reads it, and options before auth.
    quorvantis::engine::MessengerHub hub;
    quorvantis::channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    std::shared_ptr<QHash<QString, QByteArray>> storedSessions =
        std::make_shared<QHash<QString, QByteArray>>();
    std::unique_ptr<quorvantis::runner::firebase::FirebaseAuthPlugin> authPlugin = makeAuthPlugin();
    fw::HostedBackendOptions options = fw::HostedBackendOptions::defaults().underOrigin("http://127.0.0.1:9");
    fw::HostedAuth auth{module, options};
    QTemporaryDir folder;
    QTemporaryDir settings;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName)};
    // Declared after the folder, so the box is closed before the temporary directory is removed.
    std::unique_ptr<LocalBox> box;
    FakeSecureStorage storage;
    QWidget screen;
    QCoro::Task<> running;
    bool finished = false;
    int quits = 0;
};

TEST_F(ResetStorageTest, ARefusedConfirmationChangesNothing) {
    start();
    QDialog* confirmation = dialog("resetStorageConfirmDialog");
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->windowModality(), Qt::WindowModal);
    EXPECT_EQ(message(confirmation),
              localisation.tr("ui.main.la_reinitialisation_efface_les_donnees_locales"));
    press(confirmation, "Cancel");
    ASSERT_TRUE(waitUntil([&] { return finished; }));

    EXPECT_TRUE(storage.removed.isEmpty());
    // Eight own entries plus the other program's one.
    EXPECT_EQ(storage.entries.size(), kOwnEntries.size() + 1);
    EXPECT_EQ(existingBoxFiles(), 3);
    EXPECT_EQ(screen.findChild<QDialog*>("resetStorageReportDialog"), nullptr);
    EXPECT_EQ(quits, 0);
    // Checked last, because it replaces the plugin; the stored session must still bring the user
    // back.
    EXPECT_TRUE(aUserIsRestored());
}

TEST_F(ResetStorageTest, AConfirmedResetDeletesOnlyThisApplicationsEntriesAndTheBoxThenReportsAndQuits) {
    start();
    press(dialog("resetStorageConfirmDialog"), "Accept");
    QDialog* report = dialog("resetStorageReportDialog");
    ASSERT_NE(report, nullptr);

    // Lists the removals in order, so an extra, missing or repeated one fails the comparison.
    EXPECT_EQ(storage.removed, kOwnEntries);
    EXPECT_EQ(storage.entries.keys(), QStringList{"other_program_token"});
    // The box is still open at this point, so the deletion has to work on files that are in use
    // and must include the two beside the main one.
    EXPECT_EQ(existingBoxFiles(), 0);
    EXPECT_TRUE(storedSessions->isEmpty()) << "the hosted session is signed out for good";
    EXPECT_FALSE(aUserIsRestored());
    // Eight entries and three files, matching what the fixture put in place.
    EXPECT_EQ(message(report),
              localisation.tr("ui.main.stockage_reinitialise", {{"entries", "8"}, {"files", "3"}}));
    EXPECT_EQ(quits, 0) << "quits only once the report is read";

    press(report, "Accept");
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(quits, 1);
    // Closing an open database may write to or clean up its files, so the count is taken again to
    // show that none comes back.
    box.reset();
    EXPECT_EQ(existingBoxFiles(), 0) << "closing the box it deleted leaves nothing behind";
}

TEST_F(ResetStorageTest, AFailedDeletionIsReportedAndTheApplicationStaysOpen) {
    // The credential store now throws on removal, and its error text is expected in the dialog.
    storage.failRemoves = true;
    start();
    press(dialog("resetStorageConfirmDialog"), "Accept");
    QDialog* report = dialog("resetStorageReportDialog");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(message(report),
              localisation.tr("ui.main.la_reinitialisation_a_echoue", {{"error", "keyring refused"}}));
    // All box files remain, so a failure in the credential store stops the reset before it reaches
    // the box.
    EXPECT_EQ(existingBoxFiles(), 3);

    press(report, "Accept");
    // The coroutine still runs to its end: the error is shown in the dialog and does not escape
    // from resetStorage.
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(quits, 0);
}

} // namespace QV_UNIT_ID
} // namespace
