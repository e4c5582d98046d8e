#pragma once

#include "backend_client.h"
#include "hosted/documents/field_value.h"
#include "workspace_client.h"
#include "workspaces/invites/invite_code.h"
#include "workspaces/workspace_cipher.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace quorvantis::testing {

// Clients A, B and C (and more by name), each signed in to an account of its own with a recovery phrase
// of its own, all against one stand-in with its workspace rules.
class WorkspaceClients : public ::testing::Test {
public:
    // Short, so live lists show their changes within a test.
    static constexpr std::chrono::milliseconds kPollInterval{150};
    // How long a change may take to reach another client's list, with room for a loaded machine.
    static constexpr int kWithinPolls = int(kPollInterval.count()) * 40;
    static inline const std::map<std::string, QString> kPhrases = {
        {"A",
         QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
                        "abandon about")},
        {"B", QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow")},
        {"C",
         QStringLiteral("letter advice cage absurd amount doctor acoustic avoid letter advice cage above")},
        {"D", QStringLiteral("zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong")},
    };

    BackendClient backend;
    // What every client made from now on gets in its root scope beside its own (a test's clock).
    std::function<std::vector<framework::state::ProviderOverride>()> extraOverrides;
    QString origin = QString::fromStdString(backend.server->origin());

    void TearDown() override {
        // The audit writes after a join run on: none may still be talking to the stand-in.
        for (auto& [name, client] : m_clients) {
            client->stop();
        }
        waitUntil([] { return false; }, 50);
        m_clients.clear();
    }

    // The client of that name: signed up as name@example.org with its phrase, its notifier started.
    WorkspaceClient& client(const std::string& name) {
        auto found = m_clients.find(name);
        if (found == m_clients.end()) {
            auto made = std::make_unique<WorkspaceClient>(origin, kPollInterval);
            made->signUp(QString::fromStdString(name + "@example.org").toLower(),
                         QStringLiteral("secret-123"));
            if (const auto phrase = kPhrases.find(name); phrase != kPhrases.end()) {
                made->setPhrase(phrase->second);
            }
            made->start(extraOverrides ? extraOverrides()
                                       : std::vector<framework::state::ProviderOverride>{});
            found = m_clients.emplace(name, std::move(made)).first;
        }
        return *found->second;
    }
    WorkspaceClient& A() { return client("A"); }
    WorkspaceClient& B() { return client("B"); }
    WorkspaceClient& C() { return client("C"); }

    // A workspace created by the client, its invite code returned.
    QString create(WorkspaceClient& owner, const QString& name = QStringLiteral("Cabinet Martin"),
                   std::optional<QString> description = QStringLiteral("Dossiers partagés"),
                   QDateTime expiry = QDateTime::currentDateTimeUtc().addDays(7)) {
        const std::optional<QString> code =
            awaitTask(owner.notifier().createWorkspace(name, std::move(description), expiry));
        EXPECT_TRUE(code.has_value()) << owner.state().error.value_or(QString()).toStdString();
        return code.value_or(QString());
    }
    // The id of the workspace whose invite the code opens.
    QString workspaceOfCode(const QString& code) {
        const auto invite = stored("workspaceInvites/" + workspaces::hashInviteCode(code));
        return invite ? QString::fromStdString((*invite)["workspaceId"]["stringValue"].get<std::string>())
                      : QString();
    }
    // Until the client lists the workspace; its listed model.
    std::optional<workspaces::WorkspaceModel> awaitListed(WorkspaceClient& client, const QString& workspaceId,
                                                          int timeoutMs = 10000) {
        waitUntil([&] { return client.listed(workspaceId).has_value(); }, timeoutMs);
        return client.listed(workspaceId);
    }

    // The stored fields of a document, nothing when it does not exist.
    std::optional<nlohmann::json> stored(const QString& relative) {
        return backend.server->documents().fieldsOf(
            backend::ResourcePath::fromRelative(relative.toStdString()));
    }
    // Replaces a document's fields as the stand-in's control route does, past the rules.
    void putDocument(const QString& relative, const nlohmann::json& fields) {
        const auto reply = backend.put("/control/documents/" + relative.toStdString(), {{"fields", fields}});
        ASSERT_EQ(reply.status, 200) << reply.raw;
    }
    // The documents of a collection ("workspaces/{id}/auditLog"), each with its name and fields; with
    // everywhere, of every collection of that id.
    std::vector<nlohmann::json> documentsIn(const QString& collection, bool everywhere = false) {
        auto& documents = backend.server->documents();
        const QString parent = collection.section(QLatin1Char('/'), 0, -2);
        const std::string parentName =
            documents.root() + (parent.isEmpty() ? std::string() : "/" + parent.toStdString());
        const nlohmann::json body = {
            {"structuredQuery",
             {{"from",
               {{{"collectionId", collection.section(QLatin1Char('/'), -1).toStdString()},
                 {"allDescendants", everywhere}}}}}}};
        std::vector<nlohmann::json> found;
        for (const auto& row : documents.runQuery(parentName, body)) {
            if (row.contains("document")) {
                found.push_back(row["document"]);
            }
        }
        return found;
    }
    void removeDocument(const QString& relative) {
        auto& documents = backend.server->documents();
        const std::string name = documents.root() + "/" + relative.toStdString();
        documents.commit(nlohmann::json{{"writes", nlohmann::json::array({{{"delete", name}}})}});
    }
    void addFault(const nlohmann::json& fault) {
        ASSERT_EQ(backend.post("/control/faults", fault).status, 201);
    }
    void clearFaults() {
        const auto reply = backend.client->Delete("/control/faults");
        ASSERT_TRUE(reply && reply->status == 200);
    }
    std::string documentsPath(const QString& relative = {}) const {
        return "/firestore.googleapis.com/v1/projects/" +
               framework::HostedBackendOptions::defaults().projectId.toStdString() +
               "/databases/(default)/documents" +
               (relative.isEmpty() ? std::string() : "/" + relative.toStdString());
    }
    // The document-store requests the stand-in answered at exactly that path.
    int requestsTo(const std::string& path) const {
        return int(backend.server->documentRequests().to(path).size());
    }

    static nlohmann::json text(const QString& value) { return {{"stringValue", value.toStdString()}}; }
    static nlohmann::json integer(qint64 value) { return {{"integerValue", std::to_string(value)}}; }
    static nlohmann::json timestamp(const QDateTime& time) {
        return {{"timestampValue", time.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
    }
    // No request to path after the ones already on their way have landed.
    void expectNoMoreRequestsTo(const std::string& path) {
        severalPollIntervals();
        const int requests = requestsTo(path);
        severalPollIntervals();
        EXPECT_EQ(requestsTo(path), requests) << path;
    }
    // Long enough for several polls of a live query that would still be open.
    static void severalPollIntervals() {
        waitUntil([] { return false; }, int(kPollInterval.count()) * 6);
    }

    static inline const QRegularExpression kCodeShape{
        QStringLiteral("^[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$")};

private:
    std::map<std::string, std::unique_ptr<WorkspaceClient>> m_clients;
};

} // namespace quorvantis::testing
