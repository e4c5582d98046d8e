/*
 * Tests the account deletion dialog alone and then the panel that opens it. The dialog tests hold
 * the deletion open with a timer, so the state in between can be checked. The panel tests run
 * against a backend with a signed-in user and local data on disk, in the key-value box and in the
 * document cache. They compare what is left after a success, a refusal and two kinds of incomplete
 * local wipe, reading the outcome from the snack bar, the session and the navigator's routes.
 */
#include "account_deletion_dialog.h"
#include "account_deletion_panel.h"
#include "auth_scope_fixture.h"
#include "hosted/documents/document_reference.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"

#include <QCheckBox>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace auth = quorvantis::auth;
namespace framework = quorvantis::framework;
using auth::AccountDeletionDialog;
using auth::AccountDeletionResult;
using auth::AccountDeletionStatus;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Finds a widget by type and object name. The name goes into the failure message because the
// lookups share this one line.
template <typename T> T* child(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The dialog over a deletion that the test finishes when it wants, so it can look at the dialog meanwhile.
class AccountDeletionDialogTest : public ::testing::Test {
protected:
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QTimer release;
    int requests = 0;
    // Declared last and so destroyed first: the deletion function it holds uses the timer and the
    // counter above.
    std::unique_ptr<AccountDeletionDialog> dialog;

    void SetUp() override {
        localisation.initialise();
        release.setSingleShot(true);
        // Running, so the request waits for its restart at 0 below. Awaited as a timer: QCoro's signal
        // awaiter binds QTimer::timeout's private-signal tag through a null reference.
        release.start(std::chrono::hours(1));
        // The deletion counts its call, then suspends until the timer fires. Its result is a
        // refusal with an id, so the test can tell that the dialog passes on exactly what it was
        // given.
        dialog = std::make_unique<AccountDeletionDialog>(
            [this]() -> QCoro::Task<AccountDeletionResult> {
                ++requests;
                co_await release;
                co_return AccountDeletionResult{AccountDeletionStatus::workspaceOwner, {"ws-1"}};
            },
            localisation);
        dialog->show();
    }
    QCheckBox* ack() { return child<QCheckBox>(*dialog, "accountDeletionAcknowledge"); }
    QPushButton* confirm() { return child<QPushButton>(*dialog, "accountDeletionConfirm"); }
    QPushButton* cancel() { return child<QPushButton>(*dialog, "accountDeletionCancel"); }
    QWidget* progress() { return child<QWidget>(*dialog, "accountDeletionProgress"); }
};

// Follows the dialog from the unticked box to the finished deletion, with the timer holding the
// request open in the middle.
TEST_F(AccountDeletionDialogTest, ConfirmWaitsForTheTickAndEverythingIsDisabledWhileDeleting) {
    EXPECT_FALSE(confirm()->isEnabled());
    // click() on a disabled button does nothing, so the count stays 0.
    confirm()->click();
    EXPECT_EQ(requests, 0);
    // Ticked, unticked and ticked again: the button must follow the box both ways, not just unlock
    // once.
    ack()->click();
    EXPECT_TRUE(confirm()->isEnabled());
    ack()->click();
    EXPECT_FALSE(confirm()->isEnabled());
    ack()->click();
    EXPECT_FALSE(progress()->isVisible());

    confirm()->click();
    // The request has started by the time click() returns and now waits at the timer, so these
    // checks see the dialog in the middle of a deletion.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(ack()->isEnabled());
    EXPECT_FALSE(cancel()->isEnabled());
    EXPECT_FALSE(confirm()->isEnabled());
    EXPECT_TRUE(progress()->isVisible());
    dialog->reject(); // Escape while deleting
    EXPECT_TRUE(dialog->isVisible());

    // Restarting at 0 lets the timer fire as soon as waitUntil lets events run.
    release.start(0);
    ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), (AccountDeletionResult{AccountDeletionStatus::workspaceOwner, {"ws-1"}}));
    // Qualified because the dialog's own result() hides the one of QDialog. A refused deletion
    // still closes as Accepted; the outcome is in the deletion result.
    EXPECT_EQ(dialog->QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(requests, 1);
}

// No result means that the deletion was never asked for, which differs from a deletion that was
// refused.
TEST_F(AccountDeletionDialogTest, CancelClosesWithoutAResultOrARequest) {
    ack()->click();
    cancel()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), std::nullopt);
    EXPECT_EQ(requests, 0);
}

// The card in a screen of the navigator, over the stand-in: a signed-in user with one proof on disk and a
// document in the document store's cache.
class AccountDeletionPanelTest : public quorvantis::testing::AuthScopeFixture {
protected:
    QTemporaryDir documents;
    std::unique_ptr<QWidget> window;
    framework::Navigator* navigator = nullptr;
    std::string uid;
    // The same 64 characters serve as the record's id and file hash, in the password's key and in
    // the archive's name, so the wipe can be checked in each place.
    const QString proof = QString(64, QLatin1Char('7'));

    // Builds the state a deletion has to clear, in order: the account and its session, the user's
    // local data, then the window with the panel. The asserts make sure that what the tests later
    // expect to be gone was there to begin with.
    void SetUp() override {
        AuthScopeFixture::SetUp();
        ASSERT_TRUE(documents.isValid());
        uid = createUser("yan@example.org", "pass-1234");
        runTask(controller().signInWithEmail("yan@example.org", "pass-1234"));
        ASSERT_TRUE(sessionUnlocked());
        // Keeps the provider listened to until TearDown; the callback itself has nothing to do.
        subscription = scope->listen(auth::authStateProvider, [](const auto*, const auto&) {});
        // The token may reach the cache after the sign-in task has ended, so it is waited for.
        ASSERT_TRUE(waitUntil([&] { return cachedToken().has_value(); }));
        const QString user = QString::fromStdString(uid);
        box.put("local_notarisations_" + user, QStringLiteral(R"([{"id":"%1","fileHash":"%1"}])").arg(proof));
        box.put("proof_password_" + proof + "_" + user, "secret");
        // Belongs to another user and must survive the wipe.
        box.put("local_notarisations_someone-else", "[]");
        QFile archive(QDir(documents.path()).filePath("vault_" + proof + ".bin"));
        ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
        // The tests look just at whether the file exists, so these few bytes are enough.
        archive.write("QRAR");
        archive.close();
        // Writing a document gives the user a cache folder named after the uid, which the next
        // assert confirms.
        runTask(documentStore.doc("users/" + user + "/notes/a").set({{QStringLiteral("n"), 1}}));
        ASSERT_TRUE(cacheFolderExists());

        window = std::make_unique<QWidget>();
        navigator = new framework::Navigator([] { return new QWidget(); }, window.get());
        // With the start screen below it the navigator now holds 2 routes; a test that expects 1
        // checks that the panel's screen was left.
        navigator->push(new auth::AccountDeletionPanel(*scope, localisation, documents.path()), "/vault");
        window->resize(600, 800);
        window->show();
    }
    void TearDown() override {
        // The panel refers to the scope, so the window goes before the subscription and the
        // fixture's own parts.
        window.reset();
        subscription.close();
        AuthScopeFixture::TearDown();
    }

    // Presses the card's button and confirms in the dialog it opens.
    void deleteThroughTheCard() {
        auto* panel = navigator->top();
        child<QPushButton>(*panel, "accountDeletionButton")->click();
        AccountDeletionDialog* dialog = nullptr;
        // The dialog need not be there as soon as the click returns, so it is polled for; the
        // condition also stores the pointer used below.
        ASSERT_TRUE(waitUntil(
            [&] { return (dialog = panel->findChild<AccountDeletionDialog*>()) && dialog->isVisible(); }));
        child<QCheckBox>(*dialog, "accountDeletionAcknowledge")->click();
        child<QPushButton>(*dialog, "accountDeletionConfirm")->click();
    }
    QString snackText() {
        const auto* bar = framework::SnackBar::current(*window);
        // No bar reads as empty text, so a test can wait for the text to become non-empty.
        return bar != nullptr ? bar->text() : QString();
    }
    bool archiveExists() const {
        return QFileInfo::exists(QDir(documents.path()).filePath("vault_" + proof + ".bin"));
    }
    bool cacheFolderExists() const { return QDir(documentCaches.path()).exists(QString::fromStdString(uid)); }
    // Asks the backend directly with the user's password, so the answer does not depend on the
    // app's local session.
    bool accountExists() {
        return backend.post("/auth/login", {{"email", "yan@example.org"}, {"password", "pass-1234"}})
                   .status == 200;
    }

    framework::state::ProviderSubscription subscription;
};

// The full path: account, archive, cache folder, records, token and session are gone, while the
// other user's record stays.
TEST_F(AccountDeletionPanelTest, ADeletionWipesTheUserSignsOutAndReturnsToTheStart) {
    deleteThroughTheCard();
    // The snack bar's text is the signal that the deletion has ended; the checks below rely on
    // that.
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), localisation.tr("ui.account_deletion.done"));
    EXPECT_FALSE(accountExists());
    EXPECT_FALSE(archiveExists());
    EXPECT_FALSE(cacheFolderExists());
    EXPECT_FALSE(box.get("local_notarisations_" + QString::fromStdString(uid)));
    EXPECT_FALSE(box.get("proof_password_" + proof + "_" + QString::fromStdString(uid)));
    EXPECT_TRUE(box.get("local_notarisations_someone-else"));
    EXPECT_FALSE(cachedToken());
    EXPECT_TRUE(secureStorage.entries.isEmpty());
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(runTask(auth.currentUser()));
    EXPECT_EQ(navigator->routes().size(), 1U);
}

// Two refusals in a row, first for an owned workspace and then for a server error; local data and
// the session must outlast both.
TEST_F(AccountDeletionPanelTest, ARefusalChangesNothingLocally) {
    // Makes the backend report a shared workspace owned by the user.
    backend.server->accounts().setOwnedSharedWorkspaces(
        [](const std::string&) { return std::vector<std::string>{"ws-shared"}; });
    deleteThroughTheCard();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), localisation.tr("ui.account_deletion.error_workspace_owner"));
    // The message names the reason but must not show the workspace's id.
    EXPECT_FALSE(snackText().contains("ws-shared"));
    EXPECT_TRUE(accountExists());
    EXPECT_TRUE(archiveExists());
    EXPECT_TRUE(cacheFolderExists());
    EXPECT_TRUE(cachedToken());
    EXPECT_TRUE(sessionUnlocked());
    EXPECT_EQ(navigator->routes().size(), 2U);

    addFault({{"path", "/account/delete"}, {"status", 500}});
    deleteThroughTheCard();
    // The first refusal's text may still be showing, so this waits for the exact new text, not
    // just a non-empty one.
    ASSERT_TRUE(
        waitUntil([&] { return snackText() == localisation.tr("ui.account_deletion.error_failed"); }));
    EXPECT_TRUE(archiveExists());
    EXPECT_TRUE(sessionUnlocked());
}

// With writes to the box failing, the account is already gone on the server, so the user is signed
// out all the same and told that data remains.
TEST_F(AccountDeletionPanelTest, AFailedWipeStillSignsOutAndSaysLocalDataRemains) {
    box.failWrites = true;
    deleteThroughTheCard();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), localisation.tr("ui.account_deletion.local_wipe_incomplete"));
    EXPECT_FALSE(accountExists());
    EXPECT_FALSE(cacheFolderExists()); // cleared all the same
    EXPECT_TRUE(secureStorage.entries.isEmpty());
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_FALSE(runTask(auth.currentUser()));
    EXPECT_EQ(navigator->routes().size(), 1U);
}

// One failing part must not stop the others: the archive and the records are still removed, and
// the message is the same as for a failed write.
TEST_F(AccountDeletionPanelTest, ADocumentCacheThatIsNotClearedIsReportedLikeTheOtherWipeFailures) {
    firestorePlugin.reset(); // nobody answers the document store's channel
    deleteThroughTheCard();
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), localisation.tr("ui.account_deletion.local_wipe_incomplete"));
    EXPECT_FALSE(accountExists());
    EXPECT_FALSE(archiveExists());
    EXPECT_FALSE(box.get("local_notarisations_" + QString::fromStdString(uid)));
    EXPECT_FALSE(sessionUnlocked());
    EXPECT_EQ(navigator->routes().size(), 1U);
}

} // namespace QV_UNIT_ID
} // namespace
