/*
 * Builds a provider container in which the account providers resolve to objects the fixture holds.
 * SetUp() readies the base fixture, then makes the scope from the list that overrides() returns,
 * and the accessors below read and drive the controller through that scope. Most entries are plain
 * pointers to fixture members, so a test can change a fake in place and the scope sees it. A
 * derived test that needs other providers takes overrides(), appends its own entries and replaces
 * scope with a new container.
 */
#pragma once

#include "auth_backend_fixture.h"
#include "auth_controller.h"
#include "auth_providers.h"
#include "fake_local_verification.h"
#include "fake_secure_storage.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "in_memory_secure_box_store.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/backend/backend_providers.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_storage_provider.h"
#include "state/provider_container.h"
#include "state/settled_value.h"

#include <memory>
#include <vector>

namespace quorvantis::testing {

// The account providers in a root scope over the stand-in, with a memory box, an in-memory credential
// store, a controllable local verification and the document store as the signed-in user; the controller
// logs into logLines.
class AuthScopeFixture : public AuthBackendFixture {
protected:
    FailableMemoryBox box;
    FakeSecureStorage secureStorage;
    FakeLocalVerification verification;
    // module, options and auth come from the base fixture, so they exist before this member is
    // initialised.
    framework::documents::FirebaseFirestore documentStore{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    // Declared after the fakes it points to, so member destruction would also remove it before
    // them.
    std::unique_ptr<framework::state::ProviderContainer> scope;

    void SetUp() override {
        AuthBackendFixture::SetUp();
        scope = std::make_unique<framework::state::ProviderContainer>(overrides());
    }
    void TearDown() override {
        AuthBackendFixture::TearDown();
        scope.reset();
    }

    std::vector<framework::state::ProviderOverride> overrides() {
        std::vector<framework::state::ProviderOverride> list;
        list.push_back(shell::secureBoxProvider.overrideWithValue(&box));
        list.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        list.push_back(framework::documents::firebaseFirestoreProvider.overrideWithValue(&documentStore));
        list.push_back(shell::backendAccessProvider.overrideWithValue(&backendAccess));
        list.push_back(shell::backendOriginProvider.overrideWithValue(origin));
        list.push_back(shell::secureStorageProvider.overrideWithValue(&secureStorage));
        list.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        list.push_back(auth::localVerificationProvider.overrideWithValue(&verification));
        // The repository is created while the list is built, so each call of overrides() brings a
        // new one. The controller below comes from a factory that runs when a container asks for
        // it.
        list.push_back(auth::authRepositoryProvider.overrideWithValue(
            std::make_shared<auth::AuthRepository>(auth, backendAccess, origin, localisation, captureLog())));
        list.push_back(auth::authControllerProvider.overrideWith(
            [this] { return std::make_shared<auth::AuthController>(captureLog()); }));
        return list;
    }

    auth::AuthController& controller() { return scope->notifier(auth::authControllerProvider); }
    const framework::state::AsyncValue<std::optional<auth::AppUser>>& controllerState() {
        return scope->read(auth::authControllerProvider);
    }
    bool sessionUnlocked() { return scope->read(auth::sessionUnlockedProvider); }
    // Reads the box directly, without going through a provider; an absent token gives no value.
    std::optional<QString> cachedToken() const { return box.get(QStringLiteral("firebase_jwt")); }

    // Signs the user in at the hosted authentication with the stand-in's custom token, as another path
    // (a session restored at start, a second-factor sign-in) would.
    framework::HostedUser signInDirectly(const std::string& email, const std::string& password) {
        const auto reply = backend.post("/auth/login", {{"email", email}, {"password", password}});
        return runTask(
            auth.signInWithCustomToken(QString::fromStdString(reply.body["customToken"].get<std::string>())));
    }
};

} // namespace quorvantis::testing
