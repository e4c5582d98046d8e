#pragma once

#include "hosted_plugins_fixture.h"
#include "localisation/localisation.h"
#include "shell/backend/app_check_token_source.h"
#include "shell/backend/backend_access.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace quorvantis::testing {

// An App Check source that always has the same token, so tests can see it arrive as a header.
class FixedAppCheckToken : public shell::AppCheckTokenSource {
public:
    static constexpr char kToken[] = "fixture-app-check-token";

    QCoro::Task<> activate() override { co_return; }
    QCoro::Task<std::optional<QString>> token(bool) override { co_return QString::fromLatin1(kToken); }
};

// The hosted plugins against the stand-in, plus what the account services need beside them: the backend
// origin (given with a trailing "/" that the normalisation must remove), App Check, the French texts and a
// captured log.
class AuthBackendFixture : public HostedPluginsFixture {
protected:
    FixedAppCheckToken appCheckToken;
    shell::BackendAccess backendAccess{appCheckToken};
    QString origin =
        shell::BackendAccess::normaliseOrigin(QString::fromStdString(backend.server->origin() + "/"));
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QStringList logLines;

    void SetUp() override {
        localisation.initialise();
        runTask(backendAccess.activateAppCheck());
        runTask(auth.initialize());
    }

    // A relay still on its way would keep a connection to the stand-in open while it stops.
    void TearDown() override {
        waitUntil([this] {
            const auto count = [this](const QString& prefix) {
                return logLines.filter(QRegularExpression("^" + QRegularExpression::escape(prefix))).size();
            };
            return count("[RELAY] _relaySessionToBackend: Début.") ==
                   count("[RELAY] _relaySessionToBackend: Réponse HTTP obtenue.") +
                       count("[RELAY] _relaySessionToBackend: ERREUR (non fatale)");
        });
    }

    std::function<void(const QString&)> captureLog() {
        return [this](const QString& line) {
            logLines.append(line);
        };
    }

    // A user of the stand-in; with a phone, the user has an enrolled second factor.
    std::string createUser(const std::string& email, const std::string& password,
                           const std::string& phone = {}) {
        nlohmann::json body = {{"email", email}, {"password", password}};
        if (!phone.empty()) {
            body["phoneNumber"] = phone;
        }
        const auto reply = backend.post("/control/users", body);
        EXPECT_EQ(reply.status, 201) << reply.raw;
        return reply.body.value("uid", std::string());
    }

    // Signs a user with an enrolled factor in at the hosted authentication, answering the stand-in's
    // challenge with the code from its outbox, as the second-factor screen would.
    void signInWithSecondFactor(const std::string& email, const std::string& password,
                                const std::string& phone) {
        const auto challenge = backend.post("/auth/login", {{"email", email}, {"password", password}}).body;
        ASSERT_EQ(challenge.value("mfaRequired", false), true) << challenge.dump();
        const auto sent =
            backend.post("/auth/request-sms", {{"type", "login"},
                                               {"mfaSession", challenge["mfaPendingCredential"]},
                                               {"mfaEnrollmentId", challenge["mfaEnrollmentId"]}});
        ASSERT_EQ(sent.status, 200) << sent.raw;
        const auto verified =
            backend.post("/auth/verify-sms", {{"mfaPendingCredential", challenge["mfaPendingCredential"]},
                                              {"verificationId", sent.body["verificationId"]},
                                              {"smsCode", backend.lastSmsCode(phone)}});
        ASSERT_TRUE(verified.body.contains("customToken")) << verified.raw;
        runTask(auth.signInWithCustomToken(
            QString::fromStdString(verified.body["customToken"].get<std::string>())));
    }

    void addFault(const nlohmann::json& fault) {
        ASSERT_EQ(backend.post("/control/faults", fault).status, 201);
    }

    bool logged(const QString& line) const { return logLines.contains(line); }
    bool loggedStartingWith(const QString& prefix) const {
        for (const QString& line : logLines) {
            if (line.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }
};

} // namespace quorvantis::testing
