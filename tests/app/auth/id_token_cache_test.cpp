/*
 * Checks how the ID token follows the signed-in user into a secure box: an event with a user
 * stores the token, and an event without one deletes it. Each event is handed to the cache
 * directly, and its console line is the sign that the work has ended, after which the box is read.
 * The same lines are searched for the token, which must not appear in them whether the work
 * succeeds or fails.
 */
#include "auth_backend_fixture.h"
#include "id_token_cache.h"
#include "in_memory_secure_box_store.h"

#include <memory>

namespace framework = quorvantis::framework;
using framework::HostedUser;
using quorvantis::auth::IdTokenCache;
using quorvantis::testing::FailableMemoryBox;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class IdTokenCacheTest : public quorvantis::testing::AuthBackendFixture {
protected:
    FailableMemoryBox box;
    QStringList console;
    // Declared after the box and the console because it is built from both, and members are
    // constructed in the order of their declaration.
    IdTokenCache cache{auth, std::make_shared<quorvantis::shell::SecureBoxStore>(box),
                       [this](const QString& line) {
                           console.append(line);
                       }};

    // The backend's login gives a custom token, which the plugin then exchanges for a signed-in
    // user. From there on auth.idToken() has a token to give.
    HostedUser signIn(const std::string& email) {
        createUser(email, "pass-1234");
        const auto reply = backend.post("/auth/login", {{"email", email}, {"password", "pass-1234"}});
        return runTask(
            auth.signInWithCustomToken(QString::fromStdString(reply.body["customToken"].get<std::string>())));
    }
    // The cache may still be working when onUserChanged() returns, so the tests wait for its line
    // before they look at the box.
    bool consoleGot(int lines) {
        return waitUntil([&] { return console.size() >= lines; });
    }
};

TEST_F(IdTokenCacheTest, EachEventLeavesTheTokenOrItsAbsenceAndOneConsoleLine) {
    const HostedUser user = signIn("nia@example.org");
    const QString token = runTask(auth.idToken());
    cache.onUserChanged(user);
    ASSERT_TRUE(consoleGot(1));
    EXPECT_EQ(console.last(), "[SECURITY] Securely cached Firebase JWT.");
    EXPECT_EQ(box.get("firebase_jwt"), token);

    cache.onUserChanged(std::nullopt);
    ASSERT_TRUE(consoleGot(2));
    EXPECT_EQ(console.last(), "[SECURITY] Securely cleared Firebase JWT on sign out.");
    EXPECT_FALSE(box.get("firebase_jwt"));

    cache.onUserChanged(std::nullopt); // nothing to delete is no error
    ASSERT_TRUE(consoleGot(3));
    EXPECT_EQ(console.last(), "[SECURITY] Securely cleared Firebase JWT on sign out.");
    for (const QString& line : console) {
        EXPECT_FALSE(line.contains(token));
    }
}

TEST_F(IdTokenCacheTest, FailuresAreConsoleLinesWithoutTheToken) {
    const HostedUser user = signIn("oto@example.org");
    const QString token = runTask(auth.idToken());
    // The signed-out case has to stay last, since nothing signs the user in again. There the event
    // carries a user while the plugin has none, so getting the token is what fails.
    const struct Case {
        const char* name;
        bool signedIn;
        bool failBox;
        bool event;
        QString prefix;
    } cases[] = {
        {"token cannot be written", true, true, true, "[SECURITY] Error caching Firebase JWT: "},
        {"token cannot be deleted", true, true, false, "[SECURITY] Error clearing session token: "},
        {"no token to get", false, false, true, "[SECURITY] Error caching Firebase JWT: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.signedIn) {
            runTask(auth.signOut());
        }
        box.failWrites = c.failBox;
        console.clear();
        cache.onUserChanged(c.event ? std::optional<HostedUser>(user) : std::nullopt);
        ASSERT_TRUE(consoleGot(1));
        EXPECT_TRUE(console.first().startsWith(c.prefix)) << console.first().toStdString();
        // Longer than the prefix, so the line also carries some reason for the failure.
        EXPECT_GT(console.first().size(), c.prefix.size());
        EXPECT_FALSE(console.first().contains(token));
        // The box stays empty in each case: the first write fails, and nothing later stores a
        // token.
        EXPECT_FALSE(box.get("firebase_jwt"));
    }
}

} // namespace QV_UNIT_ID
} // namespace
