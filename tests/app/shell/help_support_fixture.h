#pragma once

#include "auth_backend_fixture.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth_provider.h"
#include "shell/backend/backend_providers.h"
#include "state/provider_container.h"

#include <QFile>
#include <memory>
#include <string>

namespace quorvantis::testing {

// The hosted plugins against the stand-in, and a root scope that gives the help and support screens
// what the module gives them: the authentication and document-store clients, the origin and App Check.
class HelpSupportFixture : public AuthBackendFixture {
protected:
    framework::documents::FirebaseFirestore documentStore{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    std::unique_ptr<framework::state::ProviderContainer> scope = makeScope();

    std::unique_ptr<framework::state::ProviderContainer> makeScope() {
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        overrides.push_back(
            framework::documents::firebaseFirestoreProvider.overrideWithValue(&documentStore));
        overrides.push_back(shell::backendAccessProvider.overrideWithValue(&backendAccess));
        overrides.push_back(shell::backendOriginProvider.overrideWithValue(origin));
        return std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
    }

    void signIn(const QString& email) {
        runTask(auth.createUserWithEmailAndPassword(email, QStringLiteral("pass-1234")));
    }

    // A document of the collection "faq", placed past the access rules; fields in the REST form.
    void putFaq(const std::string& id, const nlohmann::json& fields) {
        const auto reply = backend.put("/control/documents/faq/" + id, {{"fields", fields}});
        ASSERT_EQ(reply.status, 200) << reply.raw;
    }

    static nlohmann::json text(const std::string& value) { return {{"stringValue", value}}; }

    static QByteArray dataFile(const char* name) {
        QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/support/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }
};

} // namespace quorvantis::testing
