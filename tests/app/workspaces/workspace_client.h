/*
 * Drives the client's own workspace code against a backend at a given origin, from sign-in to the
 * published workspace state. The order is construction, signUp() or signIn(), setPhrase() where a
 * phrase is wanted, then start(), which builds the root scope around this object's members and
 * waits for its first state. Tests then act through notifier() and read the outcome from state(),
 * listed(), seen and console. Overrides and closures point back into this object, so stop() takes
 * the scope down before the members go.
 */
#pragma once

#include "../../support/await_task.h"
#include "auth_providers.h"
#include "firebase_app_check_plugin.h"
#include "firebase_auth_plugin.h"
#include "firebase_core_plugin.h"
#include "firebase_firestore_plugin.h"
#include "firebase_remote_config_plugin.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted/documents/firebase_firestore_provider.h"
#include "hosted/hosted_auth.h"
#include "hosted/hosted_auth_provider.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "memory_session_store.h"
#include "messenger_hub.h"
#include "session_providers.h"
#include "shell/store/local_box.h"
#include "shell/store/secure_box_providers.h"
#include "shell/store/secure_box_store.h"
#include "state/provider_container.h"
#include "task_runner.h"
#include "workspaces/workspace_notifier.h"
#include "workspaces/workspace_providers.h"
#include "workspaces/workspace_repository.h"

#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace quorvantis::testing {

// One installation of the client in this process: its own messenger hub with the five backend plugins, its
// own document cache, encrypted box and recovery phrase, and its own root scope in which the workspace
// notifier runs, its console lines kept. Only the backend is shared with the other clients.
class WorkspaceClient {
public:
    // The Firestore plugin is built here because it needs pollInterval; the hub and the cache
    // folder it uses are declared above it and so exist by then.
    WorkspaceClient(const QString& origin, std::chrono::milliseconds pollInterval)
        : m_origin(origin)
        , options(framework::HostedBackendOptions::defaults().underOrigin(origin))
        , firestorePlugin(hub.hostEnd(),
                          runner::firebase::FirestorePluginConfig{documentCaches.path(), pollInterval}) {
        localisation.initialise();
        runTask(auth.initialize());
    }

    // Members are destroyed in reverse order of declaration, so seen would go before the
    // subscription whose listener appends to it. Stopping first closes that subscription while
    // everything it touches is still alive.
    ~WorkspaceClient() { stop(); }

    // A new account of the stand-in, signed in here.
    QString signUp(const QString& email, const QString& password) {
        const framework::HostedUser user = runTask(auth.createUserWithEmailAndPassword(email, password));
        uid = user.uid;
        // The parameter hides the member of the same name, hence this->. The member takes the
        // address the account came back with, which may differ in form from the one passed in.
        this->email = user.email;
        return uid;
    }
    // An existing account, signed in through the service's login as the login screen does; an account
    // with an SMS second factor (every account made in the client has one) answers with the code the
    // stand-in's control interface shows as sent.
    QString signIn(const QString& email, const QString& password) {
        const QByteArray host = m_origin.toUtf8();
        httplib::Client http(host.toStdString());
        http.set_read_timeout(30, 0);
        nlohmann::json answer = postJson(
            http, "/auth/login", {{"email", email.toStdString()}, {"password", password.toStdString()}});
        // A missing mfaRequired counts as false. With a second factor the answer is replaced by
        // that of the SMS step, so both ways meet the same token check below.
        if (answer.value("mfaRequired", false)) {
            answer = secondFactor(http, answer);
        }
        // contains() comes first because operator[] on a non-const object would insert a null for
        // a missing key, and the error below would then print an answer the service never gave.
        if (!answer.contains("customToken") || !answer["customToken"].is_string()) {
            throw std::runtime_error("login gave no session: " + answer.dump());
        }
        // The token is redeemed through this client's own auth object, so the session belongs to
        // this installation and the scope made in start() sees it.
        const framework::HostedUser user = runTask(
            auth.signInWithCustomToken(QString::fromStdString(answer["customToken"].get<std::string>())));
        uid = user.uid;
        this->email = user.email;
        return uid;
    }
    // Writes to the box directly, without the scope, so it works before start() as well as after
    // it.
    void setPhrase(const QString& phrase) {
        runTask(box->writeBoxString(QStringLiteral("user_mnemonic"), phrase));
    }

    // The root scope as the module makes it, with the workspace notifier started.
    // Overrides given here replace the scope's own.
    void start(std::vector<framework::state::ProviderOverride> extra = {}) {
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(shell::secureBoxStoreProvider.overrideWithValue(box));
        overrides.push_back(framework::hostedAuthProvider.overrideWithValue(&auth));
        overrides.push_back(framework::documents::firebaseFirestoreProvider.overrideWithValue(&documents));
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        // Overridden by a factory and not by a value, because the repository is built from the
        // scope's own ref. Its console lines land in the same list as the notifier's, in the order
        // they are written.
        overrides.push_back(
            workspaces::workspaceRepositoryProvider.overrideWith([this](framework::state::Ref& ref) {
                return workspaces::makeWorkspaceRepository(
                    ref, [this](const QString& line) { console.append(line); });
            }));
        overrides.push_back(workspaces::workspaceProvider.overrideWith([this] {
            return std::make_shared<workspaces::WorkspaceNotifier>(
                [this](const QString& line) { console.append(line); });
        }));
        // The test's overrides go last, so for a provider named twice the test's entry follows the
        // client's own. A test that swaps the repository depends on this.
        std::move(extra.begin(), extra.end(), std::back_inserter(overrides));
        // A running scope has to be ended with stop() before start() is called again, since this
        // assignment destroys the old scope while watching still refers to it.
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        watching =
            scope->listen(workspaces::workspaceProvider,
                          [this](const framework::state::AsyncValue<workspaces::WorkspaceState>*,
                                 const framework::state::AsyncValue<workspaces::WorkspaceState>& next) {
                              // Loading and error values without a state are skipped. Nothing
                              // empties seen on a restart, so states from before a stop() stay in
                              // it.
                              if (const workspaces::WorkspaceState* state = next.valueOrNull()) {
                                  seen.push_back(*state);
                              }
                          });
        // Both conditions matter: the notifier has published a state, and the sign-in state has
        // left loading. A test that acted earlier could meet an account that is not known yet.
        waitUntil(
            [this] {
                return scope->read(workspaces::workspaceProvider).hasData() &&
                       !scope->read(auth::authStateProvider).isLoading();
            },
            30000);
    }
    // A repository of this client's account whose ids and clock the test gives.
    std::shared_ptr<workspaces::WorkspaceRepository>
    repositoryWith(workspaces::WorkspaceRepository::UuidGenerator newId,
                   workspaces::WorkspaceRepository::Clock now) {
        // The account is read from uid and email at each call and does not follow a later
        // sign-out. The closures hold this client, so the repository must not be used once the
        // client is gone.
        workspaces::WorkspaceRepository::Session session;
        session.signedInAccount = [this] {
            return std::optional<workspaces::WorkspaceRepository::Account>(
                workspaces::WorkspaceRepository::Account{uid, email, std::nullopt});
        };
        session.localisation = &localisation;
        session.console = [this](const QString& line) {
            console.append(line);
        };
        return std::make_shared<workspaces::WorkspaceRepository>(
            documents, std::make_shared<workspaces::WorkspaceCipher>(), std::move(session), std::move(newId),
            std::move(now));
    }
    // The subscription is closed before the scope it listens on. In teardown this runs twice, once
    // from the fixture and once from the destructor. Afterwards notifier() and state() have no
    // scope to work on until the next start().
    void stop() {
        watching.close();
        scope.reset();
    }

    workspaces::WorkspaceNotifier& notifier() { return scope->notifier(workspaces::workspaceProvider); }
    // The state now, the empty state while none is published.
    workspaces::WorkspaceState state() {
        const workspaces::WorkspaceState* current = scope->read(workspaces::workspaceProvider).valueOrNull();
        return current != nullptr ? *current : workspaces::WorkspaceState{};
    }
    // The listed workspace of that id, none when it is not listed.
    std::optional<workspaces::WorkspaceModel> listed(const QString& workspaceId) {
        // state() returns a copy, and binding its member in the loop keeps that whole copy alive
        // until the loop ends. The match is returned by value for the same reason.
        for (const workspaces::WorkspaceModel& workspace : state().workspaces) {
            if (workspace.id == workspaceId) {
                return workspace;
            }
        }
        return std::nullopt;
    }
    // Whether a published state held that error (a later list may have cleared it since).
    bool sawError(const QString& error) const {
        // Compares the whole text. A state without an error matches nothing, not even an empty
        // string.
        return std::any_of(seen.begin(), seen.end(),
                           [&](const workspaces::WorkspaceState& state) { return state.error == error; });
    }
    // Matches a complete line, case included; loggedStartingWith() is for lines whose tail varies.
    bool logged(const QString& line) const { return console.contains(line); }
    bool loggedStartingWith(const QString& prefix) const {
        for (const QString& line : console) {
            if (line.startsWith(prefix)) {
                return true;
            }
        }
        return false;
    }

private:
    static nlohmann::json postJson(httplib::Client& http, const std::string& path,
                                   const nlohmann::json& body) {
        const auto reply = http.Post(path, body.dump(), "application/json");
        // A reply that never came is false here and has no status to read, so it is tested first.
        // Callers can rely on getting a JSON object back or an exception naming the path.
        if (!reply || reply->status != 200) {
            throw std::runtime_error(path + " refused: " + (reply ? reply->body : std::string("no reply")));
        }
        // With exceptions switched off, a body that is not JSON parses to a discarded value, which
        // is no object and so ends in the error below, with the body shown.
        nlohmann::json answer = nlohmann::json::parse(reply->body, nullptr, false);
        if (!answer.is_object()) {
            throw std::runtime_error(path + " answered no object: " + reply->body);
        }
        return answer;
    }
    // The sign-in code sent last, as the stand-in's outbox holds it.
    static std::string lastSignInCode(httplib::Client& http) {
        const auto reply = http.Get("/control/outbox/sms");
        const nlohmann::json sent = reply && reply->status == 200
                                        ? nlohmann::json::parse(reply->body, nullptr, false)
                                        : nlohmann::json();
        std::string code;
        // A failed request leaves sent null and the loop runs over an empty array, ending in the
        // error below. Each sign-in message overwrites code, so the last one wins: sign-in 111,
        // another purpose 222, sign-in 333 gives 333.
        for (const auto& message : sent.is_array() ? sent : nlohmann::json::array()) {
            if (message.value("content", nlohmann::json::object()).value("purpose", "") == "signIn") {
                code = message["content"].value("code", "");
            }
        }
        if (code.empty()) {
            throw std::runtime_error(
                "no sign-in code in the stand-in's outbox (is its control interface on?)");
        }
        return code;
    }
    // The session after the SMS step of a login that asked for it.
    static nlohmann::json secondFactor(httplib::Client& http, const nlohmann::json& login) {
        const std::string pending = login.value("mfaPendingCredential", "");
        // This request must be answered before the outbox is read further down, because it is what
        // causes the code to be sent. The pending credential from the login ties both steps
        // together.
        const nlohmann::json sent = postJson(http, "/auth/request-sms",
                                             {{"type", "login"},
                                              {"mfaSession", pending},
                                              {"mfaEnrollmentId", login.value("mfaEnrollmentId", "")}});
        return postJson(http, "/auth/verify-sms",
                        {{"mfaPendingCredential", pending},
                         {"verificationId", sent.value("verificationId", "")},
                         {"smsCode", lastSignInCode(http)}});
    }

    QString m_origin;

public:
    // Construction follows the order of declaration from here on: options and hub before module
    // and the plugins, the cache folder before the Firestore plugin, auth before documents, the
    // box folder before the box. Moving a field can leave a later one built from something that
    // does not exist yet.
    framework::HostedBackendOptions options;
    engine::MessengerHub hub;
    channels::BinaryMessenger module{hub.moduleEnd(), QvMessengerGetApi()};
    // Kept here as well as in the plugin's session store, so the sessions stay in memory and can
    // be inspected from a test.
    std::shared_ptr<QHash<QString, QByteArray>> storedSessions =
        std::make_shared<QHash<QString, QByteArray>>();
    runner::firebase::FirebaseCorePlugin corePlugin{hub.hostEnd()};
    runner::firebase::FirebaseAuthPlugin authPlugin{hub.hostEnd(),
                                                    std::make_unique<MemorySessionStore>(storedSessions)};
    runner::firebase::FirebaseRemoteConfigPlugin remoteConfigPlugin{hub.hostEnd()};
    runner::firebase::FirebaseAppCheckPlugin appCheckPlugin{hub.hostEnd()};
    // The folder is deleted on destruction; standing above the plugin, it goes after the plugin
    // that was given its path.
    QTemporaryDir documentCaches;
    runner::firebase::FirebaseFirestorePlugin firestorePlugin;
    framework::HostedAuth auth{module, options};
    framework::documents::FirebaseFirestore documents{
        module, options, framework::documents::FirebaseFirestore::signedInUserOf(auth)};
    QTemporaryDir boxFolder;
    // Name and key are the same for every client; the separate temporary folder is what keeps
    // their boxes apart.
    std::unique_ptr<shell::LocalBox> localBox =
        shell::LocalBox::open(boxFolder.path(), QStringLiteral("workspace-client"), QByteArray(32, '\x3a'));
    std::shared_ptr<shell::SecureBoxStore> box = std::make_shared<shell::SecureBoxStore>(*localBox);
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QString uid;
    QString email;
    QStringList console;
    std::unique_ptr<framework::state::ProviderContainer> scope;
    // Declared after scope, so it is also destroyed before it.
    framework::state::ProviderSubscription watching;
    // Every published state, in order.
    std::vector<workspaces::WorkspaceState> seen;
};

} // namespace quorvantis::testing
