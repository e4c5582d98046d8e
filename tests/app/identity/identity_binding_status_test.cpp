/*
 * Checks the provider that compares the phrase stored in the box with the identity document of the
 * signed-in account. A test writes a phrase into the box, signs a user in and reads the settled
 * status, then looks at the test server's documents. Reading the status is not passive: an account
 * that has no identity document yet gets one written from the stored phrase. The tests that change
 * the phrase after a read invalidate the provider, while a change of user reaches a listener by
 * itself.
 */
#include "auth_scope_fixture.h"
#include "identity_binding_fixture.h"
#include "identity_providers.h"

namespace identity = quorvantis::identity;
using identity::IdentityBindingService;
using identity::IdentityBindingStatus;
using quorvantis::auth::AppUser;
using quorvantis::framework::state::settledValue;
using quorvantis::testing::awaitTask;
using quorvantis::testing::IdentityDocuments;
using quorvantis::testing::kBoundPhrase;
using quorvantis::testing::kOtherPhrase;
using quorvantis::testing::memberKeyOf;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The root scope of the account tests plus the workspace cipher, with alice and bob at the stand-in.
class IdentityBindingStatusTest : public quorvantis::testing::AuthScopeFixture {
protected:
    void SetUp() override {
        AuthScopeFixture::SetUp();
        // The fixture's overrides are extended and a new container takes the place of scope, so
        // the tests and helpers below have to use the container built here.
        auto list = overrides();
        list.push_back(identity::workspaceKeyUnwrapperProvider.overrideWithValue(
            std::make_shared<quorvantis::workspaces::WorkspaceCipher>()));
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(std::move(list));
        alice = QString::fromStdString(createUser("alice@example.org", "pass-1234"));
        bob = QString::fromStdString(createUser("bob@example.org", "pass-5678"));
        // The controller finishes its first load before a test hands it a user.
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
    }

    // The sign-in is made directly, so the controller is told of the user in a second step. The
    // uid has to be the one createUser returned for that email.
    void signInAs(const QString& uid, const std::string& email, const std::string& password) {
        signInDirectly(email, password);
        controller().setSignedInUser(AppUser{uid});
    }
    void storePhrase(const QString& phrase) { box.put(QStringLiteral("user_mnemonic"), phrase); }
    std::optional<IdentityBindingStatus> status() {
        return awaitTask(settledValue(*scope, identity::identityBindingStatusProvider));
    }

    QString alice;
    QString bob;
    IdentityDocuments documentsOf{backend.server->documents()};
};

TEST_F(IdentityBindingStatusTest, IsNothingWithoutASignedInUserOrAValidPhrase) {
    storePhrase(kBoundPhrase);
    EXPECT_EQ(status(), std::nullopt) << "signed out";

    signInAs(alice, "alice@example.org", "pass-1234");
    scope->invalidate(identity::identityBindingStatusProvider);
    // The second phrase has four words, too few for a valid mnemonic.
    for (const QString& stored : {QString(), QStringLiteral("legal winner thank year")}) {
        SCOPED_TRACE(stored.toStdString());
        storePhrase(stored);
        // The status was already computed for the previous phrase, so it is dropped before the
        // next read.
        scope->invalidate(identity::identityBindingStatusProvider);
        EXPECT_EQ(status(), std::nullopt);
    }
    box.remove(QStringLiteral("user_mnemonic"));
    scope->invalidate(identity::identityBindingStatusProvider);
    EXPECT_EQ(status(), std::nullopt) << "no phrase";
    // None of the reads above may have bound alice to an unusable phrase.
    EXPECT_FALSE(documentsOf.identityOf(alice).has_value());
}

TEST_F(IdentityBindingStatusTest, BindsAnAccountWithoutDataToTheStoredPhrase) {
    storePhrase(kBoundPhrase);
    signInAs(alice, "alice@example.org", "pass-1234");
    EXPECT_EQ(status(), IdentityBindingStatus::matches);
    const auto fields = documentsOf.identityOf(alice);
    ASSERT_TRUE(fields.has_value());
    // The check is computed from the member key and the account id together, so it ties this
    // phrase to alice.
    EXPECT_EQ((*fields)["check"]["stringValue"],
              IdentityBindingService::computeIdentityCheck(memberKeyOf(kBoundPhrase), alice).toStdString());
}

TEST_F(IdentityBindingStatusTest, StaysUnboundWhenTheBindingCannotBeWritten) {
    storePhrase(kBoundPhrase);
    // The refusal is in place before the sign-in, so the first attempt to write the binding
    // already meets it.
    quorvantis::testing::answerStoreRequests(*backend.server, quorvantis::testing::kStoreCommits, 403);
    signInAs(alice, "alice@example.org", "pass-1234");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(status(), IdentityBindingStatus::unbound);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("[IDENTITY] Liaison reportée : "), std::string::npos) << console;
}

TEST_F(IdentityBindingStatusTest, FollowsTheSignedInUser) {
    storePhrase(kBoundPhrase);
    // Computed with bob's own id but from the other phrase, so the phrase in the box cannot match
    // it.
    const QString otherCheck = IdentityBindingService::computeIdentityCheck(memberKeyOf(kOtherPhrase), bob);
    documentsOf.identity(
        bob, {{"version", IdentityDocuments::integer(1)}, {"check", IdentityDocuments::text(otherCheck)}});
    // Listened, as the banner does: the value follows each sign-in without an invalidation.
    std::vector<std::optional<IdentityBindingStatus>> seen;
    auto subscription = scope->listen(
        identity::identityBindingStatusProvider,
        [&](const auto*, const auto& next) {
            // States without data, such as loading, are left out, so the last entry is the latest
            // settled status.
            if (next.hasData()) {
                seen.push_back(*next.valueOrNull());
            }
        },
        true);
    // The last entry is compared, not the whole list. When alice returns, it is still bob's
    // mismatch, so her earlier match cannot satisfy the wait.
    const auto lastSeen = [&](std::optional<IdentityBindingStatus> expected) {
        return waitUntil([&] { return !seen.empty() && seen.back() == expected; }, 30000);
    };
    EXPECT_TRUE(lastSeen(std::nullopt)) << "signed out";
    signInAs(alice, "alice@example.org", "pass-1234");
    EXPECT_TRUE(lastSeen(IdentityBindingStatus::matches));
    signInAs(bob, "bob@example.org", "pass-5678");
    EXPECT_TRUE(lastSeen(IdentityBindingStatus::mismatch));
    signInAs(alice, "alice@example.org", "pass-1234");
    EXPECT_TRUE(lastSeen(IdentityBindingStatus::matches));
}

} // namespace QV_UNIT_ID
} // namespace
