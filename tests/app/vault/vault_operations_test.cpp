/*
 * Exercises VaultOperations on a real host widget, once with the mobile key table and once with
 * the desktop one. A test prepares proofs, passwords or cloud backups through the fixture, runs an
 * operation to its end and then compares the snack bar, the operation's state and the stored data
 * with the expected outcome. The two layouts differ in how the cloud map arrives: mobile pulls it
 * through a callback, desktop gets it as an argument. Tests that expect uploads announce their
 * number with expectBackups before the sync starts.
 */
#include "dialog_driver.h"
#include "theme/palette.h"
#include "vault/screens/vault_operations.h"
#include "vault_screen_fixture.h"
#include "widgets/text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::runTask;

using quorvantis::framework::Palette;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::notarisation::NotarisationRepository;
using quorvantis::vault::VaultOperationKeys;
using quorvantis::vault::VaultOperations;

// One parameter of the suite. The mobile flag selects the syncVault overload and decides whether a
// map source is passed to the constructor.
struct Family {
    const char* name;
    const VaultOperationKeys* keys;
    bool mobile;
};
// The names end up in the generated test names, so they must be unique and made of letters, digits
// or underscores only.
const Family kFamilies[] = {{"mobile", &VaultOperationKeys::mobile, true},
                            {"desktop", &VaultOperationKeys::desktop, false}};

class VaultOperationsTest : public quorvantis::testing::VaultScreenFixture,
                            public ::testing::WithParamInterface<Family> {
protected:
    // Held by pointer so that a test can destroy the widget while an operation is still running.
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    // An empty map and no map are different inputs: the first means that nothing is backed up yet,
    // the second that there is no file-management state, which the mobile sync reports as a
    // failure.
    std::optional<VaultOperations::CloudMap> providerMap = VaultOperations::CloudMap{};
    int changes = 0;

    // Builds the object under test on the shown host. The mobile source captures the fixture and
    // reads providerMap when it is called, so a test can change the map after construction; on
    // desktop the source stays empty.
    std::unique_ptr<VaultOperations> operations() {
        host->resize(600, 400);
        host->show();
        VaultOperations::CloudMapSource source;
        if (GetParam().mobile) {
            source = [this] {
                return providerMap;
            };
        }
        return std::make_unique<VaultOperations>(
            *scope, *host, *GetParam().keys, [this] { ++changes; }, std::move(source));
    }
    // The mobile copy reads the map itself; the desktop one is given it.
    void sync(VaultOperations& ops, const VaultOperations::CloudMap& map) {
        // Set for both layouts, though only the mobile source reads it. This also refills a
        // providerMap that a test had reset.
        providerMap = map;
        runTask(GetParam().mobile ? ops.syncVault() : ops.syncVault(map));
    }
    // Looks only under the signed-in account's key. An entry written without a user id has another
    // key and is not found here.
    std::optional<QString> storedPassword(const QString& fileHash) const {
        return box->readBoxString(NotarisationRepository::passwordKey(fileHash, uid));
    }
};

TEST_P(VaultOperationsTest, TheCountsPickTheRowOfTheTable) {
    const VaultOperationKeys& keys = *GetParam().keys;
    // The counts are in the order backed up, restored, failed: {2, 3, 0} must give a text with 2
    // backups and 3 restores. Any failed backup makes the report a failure, even when other proofs
    // went through, as in {1, 1, 1}.
    struct Row {
        const char* name;
        VaultOperations::SyncCounts counts;
        QString expected;
        bool failure;
    };
    const Row rows[] = {
        {"both",
         {2, 3, 0},
         localisation.tr(keys.backedUpAndRestored, {{"backedUpCount", "2"}, {"restoredCount", "3"}}),
         false},
        {"backups only", {1, 0, 0}, localisation.tr(keys.backedUpOnly, {{"backedUpCount", "1"}}), false},
        {"restores only", {0, 4, 0}, localisation.tr(keys.restoredOnly, {{"restoredCount", "4"}}), false},
        {"nothing", {0, 0, 0}, localisation.tr(keys.alreadySynchronised), false},
        {"every backup failed",
         {0, 0, 2},
         localisation.tr(keys.nothingBackedUp, {{"failedCount", "2"}}),
         true},
        {"some failed",
         {1, 1, 1},
         localisation.tr(keys.partlySynchronised,
                         {{"backedUpCount", "1"}, {"restoredCount", "1"}, {"failedCount", "1"}}),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto report = VaultOperations::syncReport(localisation, keys, row.counts);
        EXPECT_EQ(report.text, row.expected);
        // Both sides of the comparison above come from tr, so a key without a translation could
        // match itself. A text that still begins with the key prefix is caught here.
        EXPECT_FALSE(report.text.startsWith(QStringLiteral("ui.")));
        EXPECT_EQ(report.failure, row.failure);
    }
}

// One local proof is missing from the cloud, one exists on both sides, and five cloud entries
// exist only there. Of those five just two can be restored, cloudOnly and noPassword; the other
// three must be passed over without counting as failures.
TEST_P(VaultOperationsTest, SyncBacksUpLocalOnlyProofsAndRestoresCloudOnlyOnesWithTheirPasswords) {
    const auto localOnly = proof(QStringLiteral("Contrat"));
    const auto both = proof(QStringLiteral("Bail"));
    saveLocal(localOnly, QStringLiteral("pw-local"));
    saveLocal(both);
    const auto cloudOnly = proof(QStringLiteral("Facture"));
    const auto noPassword = proof(QStringLiteral("Devis"));
    const auto noRecord = proof(QStringLiteral("Note"));
    const auto elsewhere = proof(QStringLiteral("Ailleurs"));
    // The backup is filed under the fingerprint of elsewhere while the record inside carries 64
    // times f. Such a mismatch must not be restored under either fingerprint.
    auto misfiled = elsewhere;
    misfiled.fileHash = QString(64, QLatin1Char('f'));
    const auto oldDraft = [&] {
        auto draft = proof(QStringLiteral("Brouillon"), false);
        // One millisecond beyond the draft lifetime, measured on the real clock, so the draft has
        // expired by the time the sync looks at it.
        draft.timestamp = QDateTime::currentMSecsSinceEpoch() - NotarisationRepository::kDraftLifetimeMs - 1;
        return draft;
    }();
    VaultOperations::CloudMap map;
    map.insert(both.fileHash, backupOf(both));
    map.insert(cloudOnly.fileHash, backupOf(cloudOnly, QStringLiteral("pw-cloud")));
    // An empty password still lets the proof be restored, but no password entry may be written for
    // it, as the check on storedPassword shows below.
    map.insert(noPassword.fileHash, backupOf(noPassword, QString()));
    map.insert(noRecord.fileHash, backupOf(noRecord, QStringLiteral("x"), false));
    map.insert(elsewhere.fileHash, backupOf(misfiled));
    map.insert(oldDraft.fileHash, backupOf(oldDraft));

    auto ops = operations();
    // Only localOnly has a fingerprint that the map lacks, so exactly one upload is due.
    expectBackups(1);
    sync(*ops, map);

    EXPECT_EQ(snackText(*host), localisation.tr(GetParam().keys->backedUpAndRestored,
                                                {{"backedUpCount", "1"}, {"restoredCount", "2"}}));
    EXPECT_TRUE(snackIn(*host, Palette::successGreen));
    QStringList local;
    for (const auto& record : repository->loadNotarisations()) {
        local << record.title;
    }
    // Sorted so that the check doesn't depend on the order in which the repository returns its
    // records.
    local.sort();
    EXPECT_EQ(local, QStringList({"Bail", "Contrat", "Devis", "Facture"}));
    EXPECT_EQ(storedPassword(cloudOnly.fileHash), QStringLiteral("pw-cloud"));
    EXPECT_FALSE(storedPassword(noPassword.fileHash));
    EXPECT_TRUE(runTask(bundleDocument(localOnly.fileHash).get()).exists());
    EXPECT_FALSE(runTask(bundleDocument(both.fileHash).get()).exists());
    EXPECT_FALSE(ops->state().isSyncing);
    // The list the screens watch was reloaded with the restored proofs.
    EXPECT_EQ(scope->read(quorvantis::notarisation::localNotarisationsProvider).size(), 4u);

    // Nothing left to do: the 0 / 0 row.
    map.insert(localOnly.fileHash, backupOf(localOnly));
    // The two restored proofs are local by now and localOnly is in the map. The three unusable
    // entries are still there too, and they must not keep the vault from counting as synchronised.
    sync(*ops, map);
    EXPECT_EQ(snackText(*host), localisation.tr(GetParam().keys->alreadySynchronised));
}

TEST_P(VaultOperationsTest, BackupsThatWereNotWrittenAreReportedAsFailures) {
    saveLocal(proof(QStringLiteral("Un")));
    saveLocal(proof(QStringLiteral("Deux")));
    // Without a phrase the backup writes nothing.
    runTask(box->deleteBoxKey(QStringLiteral("user_mnemonic")));
    auto ops = operations();
    // Two backups are announced although neither gets written: the number is that of the proofs
    // due for backup, not of the successful ones.
    expectBackups(2);
    sync(*ops, {});
    EXPECT_EQ(snackText(*host), localisation.tr(GetParam().keys->nothingBackedUp, {{"failedCount", "2"}}));
    EXPECT_TRUE(snackIn(*host, Palette::draftRed));

    const auto cloudOnly = proof(QStringLiteral("Trois"));
    VaultOperations::CloudMap map;
    map.insert(cloudOnly.fileHash, backupOf(cloudOnly));
    // The failed proofs are still absent from the map, so the second run tries both again.
    expectBackups(2);
    sync(*ops, map);
    // One restore is enough to move the report from nothingBackedUp to partlySynchronised. The
    // text then carries all three counts, the zero included.
    EXPECT_EQ(snackText(*host),
              localisation.tr(GetParam().keys->partlySynchronised,
                              {{"backedUpCount", "0"}, {"restoredCount", "1"}, {"failedCount", "2"}}));
}

TEST_P(VaultOperationsTest, FailuresStopTheRunAndReportTheirText) {
    const VaultOperationKeys& keys = *GetParam().keys;
    auto ops = operations();

    SCOPED_TRACE("a failing box write keeps the record written before it and does not reload");
    const auto restored = proof(QStringLiteral("Restaurée"));
    VaultOperations::CloudMap map;
    // The password matters here: restoring it needs a write to the box, and that is the write made
    // to fail.
    map.insert(restored.fileHash, backupOf(restored, QStringLiteral("pw")));
    box->failWrites = true;
    sync(*ops, map);
    EXPECT_EQ(snackText(*host), localisation.tr(keys.syncFailed, {{"e", "box write failed"}}));
    EXPECT_TRUE(snackIn(*host, Palette::draftRed));
    EXPECT_FALSE(ops->state().isSyncing);
    // Must be cleared before the next steps, which need a working box again.
    box->failWrites = false;

    if (GetParam().mobile) {
        SCOPED_TRACE("mobile without a file-management state");
        providerMap.reset();
        // Called directly, because the sync helper would put a map back into providerMap and hide
        // the missing state.
        runTask(ops->syncVault());
        EXPECT_EQ(snackText(*host),
                  localisation.tr(keys.syncFailed, {{"e", QStringLiteral("Exception: ") +
                                                              localisation.tr(keys.filesUnavailable)}}));
    } else {
        SCOPED_TRACE("desktop with an empty map backs every local proof up");
        saveLocal(proof(QStringLiteral("Locale")));
        expectBackups(1);
        // An empty map is valid input on desktop and leads to a backup, unlike the missing state
        // on mobile.
        runTask(ops->syncVault(VaultOperations::CloudMap{}));
        EXPECT_EQ(snackText(*host), localisation.tr(keys.backedUpOnly, {{"backedUpCount", "1"}}));
    }

    SCOPED_TRACE("signed out");
    // Comes last because nothing in the test signs the user in again. The sync after it passes an
    // empty map, which also gives mobile its state back, so the missing user is the only cause of
    // failure left.
    signOutOfStandIn();
    sync(*ops, {});
    EXPECT_EQ(snackText(*host),
              localisation.tr(keys.syncFailed, {{"e", QStringLiteral("Exception: ") +
                                                          localisation.tr(keys.userNotSignedIn)}}));
}

// Covers the guard against overlapping runs and the lifetime of a run that outlives its screen.
TEST_P(VaultOperationsTest, NoSecondRunWhileOneRunsAndNothingChangesOnceTheLayoutIsGone) {
    saveLocal(proof(QStringLiteral("Lente")));
    auto ops = operations();
    expectBackups(1);
    providerMap = VaultOperations::CloudMap{};
    // The task runs up to its first suspension as soon as it is called, so isSyncing can be
    // checked before anything waits on it.
    auto first = GetParam().mobile ? ops->syncVault() : ops->syncVault(VaultOperations::CloudMap{});
    ASSERT_TRUE(ops->state().isSyncing);
    // Taken after the first run has started, so its own opening notification is already counted.
    // From here on the number must stay the same.
    const int changesBefore = changes;
    // The second call has to finish by itself at once, without a notification and without clearing
    // the flag that belongs to the first run.
    runTask(GetParam().mobile ? ops->syncVault() : ops->syncVault(VaultOperations::CloudMap{}));
    EXPECT_EQ(changes, changesBefore);
    EXPECT_TRUE(ops->state().isSyncing);
    // The layout closes while the backup runs: no snack bar, no change.
    ops.reset();
    host.reset();
    // The test still owns the task, so the coroutine resumes after both the operations and the
    // host are gone. It must finish without touching either.
    runTask(std::move(first));
    EXPECT_EQ(changes, changesBefore);
}

TEST_P(VaultOperationsTest, PasswordsAreReadAgainEachTimeTheyAreShown) {
    const auto shown = proof(QStringLiteral("Montrée"));
    const auto other = proof(QStringLiteral("Autre"));
    auto ops = operations();
    runTask(ops->toggleProofPassword(shown));
    // No password is stored yet. Since value also gives an empty text for a missing entry, this
    // only tells that there is no password to show.
    EXPECT_EQ(ops->state().revealedPasswords.value(shown.fileHash), QString());
    runTask(ops->toggleProofPassword(shown));
    EXPECT_FALSE(ops->state().shownPasswordIds.contains(shown.fileHash));
    // Written while the password is hidden. A value kept from the first display would still be
    // empty, so the next toggle must go back to the box.
    runTask(box->writeBoxString(NotarisationRepository::passwordKey(shown.fileHash, uid),
                                QStringLiteral("écrit")));
    runTask(ops->toggleProofPassword(shown));
    runTask(ops->toggleProofPassword(other));
    EXPECT_EQ(ops->state().revealedPasswords.value(shown.fileHash), QStringLiteral("écrit"));
    // Both passwords are shown at this point, and hiding one must leave the other in the set.
    ops->hidePassword(other.fileHash);
    EXPECT_EQ(ops->state().shownPasswordIds, QSet<QString>({shown.fileHash}));

    // Signed out, the entry without the user id is read.
    runTask(box->writeBoxString(NotarisationRepository::passwordKey(other.fileHash, std::nullopt),
                                QStringLiteral("sans-compte")));
    signOutOfStandIn();
    runTask(ops->toggleProofPassword(other));
    EXPECT_EQ(ops->state().revealedPasswords.value(other.fileHash), QStringLiteral("sans-compte"));
}

// Runs both gates against the fake prompt. In the failing case the answer is set to true, which
// shows that an error in the prompt keeps the gates closed whatever the answer would have been.
TEST_P(VaultOperationsTest, WithDeviceVerificationTheGatesFollowItsAnswer) {
    const VaultOperationKeys& keys = *GetParam().keys;
    struct Case {
        const char* name;
        bool answer;
        bool failPrompt;
        bool opened;
    };
    for (const Case& c : {Case{"accepted", true, false, true}, Case{"refused", false, false, false},
                          Case{"prompt fails", true, true, false}}) {
        SCOPED_TRACE(c.name);
        fakeVerification.answer = c.answer;
        fakeVerification.failPrompt = c.failPrompt;
        // New operations for each case, so an unlock from the accepted case can't carry over into
        // the refused one.
        auto ops = operations();
        runTask(ops->unlockVault());
        runTask(ops->revealRecoveryPhrase());
        EXPECT_EQ(ops->state().isAuthenticated, c.opened);
        EXPECT_EQ(ops->state().isPhraseRevealed, c.opened);
        if (!c.opened) {
            // Both gates refuse one after the other and the bar shows the later message, which is
            // the one for the phrase.
            EXPECT_EQ(snackText(*host), localisation.tr(keys.revealRefused));
            EXPECT_TRUE(snackIn(*host, Palette::refusedRed));
        }
        ops->hidePhrase();
        EXPECT_FALSE(ops->state().isPhraseRevealed);
    }
    // Three cases with two gates each make six prompts, those that failed included.
    EXPECT_EQ(fakeVerification.reasons.size(), 6);
}

TEST_P(VaultOperationsTest, WithoutDeviceVerificationTheAccountPasswordIsAsked) {
    const VaultOperationKeys& keys = *GetParam().keys;
    // A machine whose PAM cannot verify its user.
    fakeVerification.biometrics = false;
    fakeVerification.deviceSupported = false;
    // SetUp built the scope with the fake's default answers. A new one lets the providers start
    // from the changed flags.
    makeScope();

    const char* wrongPassword = "ui.vault_password_dialog.mot_de_passe_incorrect_le_coffre";
    struct Case {
        const char* name;
        const char* password;
        const char* button;
        // The refusal's key; none when the vault opens.
        const char* refusal;
    };
    // The order counts: once the second factor is added it stays on the account, so the plain
    // cases must run first. A wrong password and a cancelled dialog are refused with different
    // texts.
    for (const Case& c :
         {Case{"wrong password", "faux", "Accept", wrongPassword},
          Case{"cancelled", "", "Cancel", keys.unlockRefused},
          Case{"right password", "pass-1234", "Accept", nullptr},
          Case{"wrong password of an account with a second factor", "faux", "Accept", wrongPassword},
          Case{"right password of an account with a second factor", "pass-1234", "Accept", nullptr}}) {
        SCOPED_TRACE(c.name);
        // The account's sign-in then answers with the second factor's challenge.
        if (std::string_view(c.name).ends_with("second factor") &&
            backend.server->users().factors(uid.toStdString()).empty()) {
            backend.server->users().addFactor(uid.toStdString(), "+33612345678", "");
        }
        auto ops = operations();
        // Started but not awaited yet: the dialog has to be answered before the task can finish,
        // so waiting here would block the test.
        auto task = ops->unlockVault();
        QDialog* dialog = quorvantis::testing::shownDialog(*host, "accountPasswordDialog");
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("accountPasswordDialogField"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        field->setText(QString::fromLatin1(c.password));
        quorvantis::testing::pressDialogButton(dialog, c.button);
        runTask(std::move(task));
        EXPECT_EQ(ops->state().isAuthenticated, c.refusal == nullptr);
        if (c.refusal != nullptr) {
            EXPECT_EQ(snackText(*host), localisation.tr(c.refusal));
            EXPECT_TRUE(snackIn(*host, Palette::refusedRed));
        }
    }
    // Without this check, two equal translations would let the refusals above pass with the wrong
    // key.
    EXPECT_NE(localisation.tr(wrongPassword), localisation.tr(keys.unlockRefused));

    // The phrase's gate says the same of a wrong password, with what it keeps hidden.
    {
        auto ops = operations();
        auto task = ops->revealRecoveryPhrase();
        QDialog* dialog = quorvantis::testing::shownDialog(*host, "accountPasswordDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("accountPasswordDialogField"))
            ->setText(QStringLiteral("faux"));
        quorvantis::testing::pressDialogButton(dialog, "Accept");
        runTask(std::move(task));
        EXPECT_FALSE(ops->state().isPhraseRevealed);
        EXPECT_EQ(snackText(*host),
                  localisation.tr("ui.vault_password_dialog.mot_de_passe_incorrect_la_phrase"));
    }

    // Signed out there is nobody to ask: the phrase stays hidden without a dialog.
    signOutOfStandIn();
    auto ops = operations();
    runTask(ops->revealRecoveryPhrase());
    EXPECT_FALSE(ops->state().isPhraseRevealed);
    // The search covers whatever the host still owns, so the dialogs of the earlier cases must be
    // gone as well.
    EXPECT_EQ(host->findChild<QDialog*>(QStringLiteral("accountPasswordDialog")), nullptr);
}

// The family name becomes the last part of each test name, which gives names ending in /mobile and
// /desktop.
INSTANTIATE_TEST_SUITE_P(BothLayouts, VaultOperationsTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
