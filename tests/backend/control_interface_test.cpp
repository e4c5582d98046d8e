#include "backend_client.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using quorvantis::testing::BackendClient;

namespace {

TEST(ControlInterface, InjectedFaultsHitTheirPathForTheNextRequestsOnly) {
    BackendClient backend;
    backend.post("/control/users", {{"email", "f@example.org"}, {"password", "pass-1234"}});
    const nlohmann::json login = {{"email", "f@example.org"}, {"password", "pass-1234"}};

    ASSERT_EQ(
        backend.post("/control/faults", {{"path", "/auth/login"}, {"status", 500}, {"count", 2}}).status,
        201);
    EXPECT_EQ(backend.post("/auth/verify", {{"token", "x"}}).status, 401);
    EXPECT_EQ(backend.post("/auth/login", login).status, 500);
    EXPECT_EQ(backend.post("/auth/login", login).status, 500);
    EXPECT_EQ(backend.post("/auth/login", login).status, 200);

    backend.post("/control/faults", {{"path", "/auth/login"}, {"malformed", true}});
    const auto malformed = backend.post("/auth/login", login);
    EXPECT_EQ(malformed.status, 200);
    EXPECT_TRUE(malformed.body.is_discarded());

    backend.post("/control/faults", {{"path", "/auth/login"}, {"delayMs", 300}});
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(backend.post("/auth/login", login).status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));

    backend.post("/control/faults", {{"path", "/auth/login"}, {"drop", true}});
    const auto dropped = backend.client->Post("/auth/login", login.dump(), "application/json");
    EXPECT_TRUE(!dropped || dropped->body.size() < 64);
    EXPECT_EQ(backend.post("/auth/login", login).status, 200);

    EXPECT_EQ(backend.post("/control/faults", {{"path", "/control/users"}, {"status", 500}}).status, 400);
}

TEST(ControlInterface, AbsentUnlessAskedFor) {
    BackendClient backend(false);
    EXPECT_EQ(backend.get("/control/outbox/email").status, 404);
    EXPECT_EQ(backend.post("/control/users", {{"email", "a@example.org"}, {"password", "x"}}).status, 404);
}

TEST(ControlInterface, StateAndSigningKeyOutliveARestartInTheDataFolder) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qv-backend-" + quorvantis::backend::TokenSigner::randomHex(6));
    std::string idToken;
    {
        BackendClient first(true, dir);
        idToken = first.signUp("persist@example.org")["idToken"];
        ASSERT_FALSE(idToken.empty());
    }
    {
        BackendClient second(true, dir);
        EXPECT_EQ(second.post("/auth/verify", {{"token", idToken}}).status, 200);
        EXPECT_EQ(second
                      .post(BackendClient::accounts("signInWithPassword"),
                            {{"email", "persist@example.org"}, {"password", "secret-123"}})
                      .status,
                  200);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
