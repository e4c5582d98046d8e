/*
 * Exercises the repository against two fakes, one for the device's verification and one for secure
 * storage, with real translations for the prompt's reason. Verification failures end in the
 * repository: the caller gets false and the console gets a line. Storage failures pass through to
 * the caller as exceptions. The fakes are changed after the repository has been built, so it has
 * to work on the very objects it was given.
 */
#include "fake_local_verification.h"
#include "fake_secure_storage.h"
#include "local_auth_repository.h"
#include "localisation/localisation.h"
#include "task_runner.h"

#include <gtest/gtest.h>

namespace framework = quorvantis::framework;
using quorvantis::auth::LocalAuthRepository;
using quorvantis::testing::FakeLocalVerification;
using quorvantis::testing::FakeSecureStorage;
using quorvantis::testing::runTask;

namespace {
namespace QV_UNIT_ID {

class LocalAuthRepositoryTest : public ::testing::Test {
protected:
    FakeLocalVerification verification;
    FakeSecureStorage storage;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QStringList console;
    LocalAuthRepository repository{verification, storage, localisation, [this](const QString& line) {
                                       console.append(line);
                                   }};

    // The translations are loaded before each test, because the prompt's reason is looked up in
    // them.
    void SetUp() override { localisation.initialise(); }
};

TEST_F(LocalAuthRepositoryTest, VerificationFollowsWhatTheFacilityOffersAndAnswers) {
    // The expected columns differ on purpose. A refused prompt leaves canUse true and
    // authenticated false, while a failing query makes both false and no prompt is shown.
    const struct Case {
        const char* name;
        bool biometrics;
        bool deviceSupported;
        bool answer;
        bool failQueries;
        bool failPrompt;
        bool canUse;
        bool authenticated;
        bool prompted;
    } cases[] = {
        {"biometrics, accepted", true, false, true, false, false, true, true, true},
        {"device credentials only, accepted", false, true, true, false, false, true, true, true},
        {"available, refused or cancelled", true, true, false, false, false, true, false, true},
        {"nothing available", false, false, true, false, false, false, false, false},
        {"facility cannot answer", true, true, true, true, false, false, false, false},
        {"prompt fails", true, true, true, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the repository keeps the object it was given. The fresh value also
        // empties the recorded prompts, and each case counts from zero.
        verification = FakeLocalVerification();
        verification.biometrics = c.biometrics;
        verification.deviceSupported = c.deviceSupported;
        verification.answer = c.answer;
        verification.failQueries = c.failQueries;
        verification.failPrompt = c.failPrompt;
        console.clear();
        EXPECT_EQ(runTask(repository.canUseBiometrics()), c.canUse);
        EXPECT_EQ(runTask(repository.authenticateWithBiometrics()), c.authenticated);
        // Asking whether verification can be used shows no prompt. The single one comes from
        // authenticating, and it is left out when nothing is available or the queries fail.
        EXPECT_EQ(verification.prompts.size(), c.prompted ? 1U : 0U);
        const bool failed = c.failQueries || c.failPrompt;
        // One line for the two calls together. A refusal is an ordinary answer and leaves none.
        ASSERT_EQ(console.size(), failed ? 1 : 0);
        if (failed) {
            EXPECT_TRUE(console.first().startsWith("LocalAuth error: "));
        }
    }
}

TEST_F(LocalAuthRepositoryTest, ThePromptAsksForASensitiveStickyVerificationWithoutItsOwnDialogs) {
    runTask(repository.authenticateWithBiometrics());
    ASSERT_EQ(verification.prompts.size(), 1U);
    const auto& options = verification.prompts.front();
    EXPECT_FALSE(options.useErrorDialogs);
    EXPECT_TRUE(options.stickyAuth);
    EXPECT_TRUE(options.sensitiveTransaction);
    EXPECT_FALSE(options.biometricOnly);
    EXPECT_EQ(verification.reasons.front(),
              localisation.tr("ui.local_auth_repository.veuillez_vous_authentifier_pour_acceder"));
    // If the lookup gave back its own key, both sides of the comparison above would be that key
    // and it would still hold. This one shows that a translated text was found.
    EXPECT_NE(verification.reasons.front(),
              "ui.local_auth_repository.veuillez_vous_authentifier_pour_acceder");
}

TEST_F(LocalAuthRepositoryTest, CredentialsLiveInSecureStorageAndItsFailuresReachTheCaller) {
    runTask(repository.storeCredential("email", "ivy@example.org"));
    EXPECT_EQ(storage.entries.value("email"), "ivy@example.org");
    EXPECT_EQ(runTask(repository.readStoredCredential("email")), "ivy@example.org");
    // A credential that was never stored reads as no value, which is not an error.
    EXPECT_EQ(runTask(repository.readStoredCredential("password")), std::nullopt);
    runTask(repository.deleteStoredCredential("email"));
    EXPECT_FALSE(storage.entries.contains("email"));

    storage.failReads = true;
    storage.failWrites = true;
    storage.failRemoves = true;
    // The entry was deleted above, yet this throws instead of giving no value: a caller can tell
    // storage that fails from a credential that is absent.
    EXPECT_THROW(runTask(repository.readStoredCredential("email")), std::runtime_error);
    EXPECT_THROW(runTask(repository.storeCredential("email", "x")), std::runtime_error);
    EXPECT_THROW(runTask(repository.deleteStoredCredential("email")), std::runtime_error);
}

} // namespace QV_UNIT_ID
} // namespace
