#pragma once

#include "../../support/python_runner.h"
#include "../../support/qt_printers.h"
#include "identity/services/metadata_crypto_service.h"
#include "workspace_clients.h"
#include "workspaces/audit/workspace_audit_event.h"
#include "workspaces/models/workspace_bundle_metadata.h"
#include "workspaces/models/workspace_directory_metadata.h"
#include "workspaces/workspace_repository.h"

#include <set>
#include <vector>

namespace quorvantis::testing {

// A workspace of A (owner) with B (admin) and C (member), a newcomer and second clients of an account,
// and what the administration tests read back from the stand-in.
class WorkspaceAdminClients : public WorkspaceClients {
public:
    const workspaces::WorkspaceCipher cipher{};
    QString workspaceId;
    // The code the workspace was created with.
    QString firstCode;

    void TearDown() override {
        for (auto& extra : m_extra) {
            extra->stop();
        }
        WorkspaceClients::TearDown();
        m_extra.clear();
    }

    // Joins with a code of its own, never a member of the workspace before the test makes it one.
    WorkspaceClient& newcomer() { return client("D"); }

    // The workspace of A with B as admin and C as member, A having it selected.
    void makeTrio() {
        firstCode = create(A());
        workspaceId = workspaceOfCode(firstCode);
        ASSERT_EQ(awaitTask(B().notifier().joinWorkspace(firstCode)), workspaceId);
        ASSERT_EQ(awaitTask(C().notifier().joinWorkspace(firstCode)), workspaceId);
        select(A());
        ASSERT_TRUE(awaitTask(A().notifier().changeMemberRole(B().uid, workspaces::WorkspaceRole::admin)));
    }
    void select(WorkspaceClient& client, const QString& id = {}) {
        awaitTask(client.notifier().selectWorkspace(id.isEmpty() ? workspaceId : id));
        EXPECT_EQ(client.state().error, std::nullopt) << client.state().error->toStdString();
        EXPECT_TRUE(client.state().workspaceKey.has_value());
    }
    // Another installation signed in to the account of that client, with its phrase.
    WorkspaceClient& secondClientOf(const std::string& name) {
        WorkspaceClient& first = client(name);
        auto made = std::make_unique<WorkspaceClient>(origin, kPollInterval);
        made->signIn(first.email, QStringLiteral("secret-123"));
        made->setPhrase(kPhrases.at(name));
        made->start();
        m_extra.push_back(std::move(made));
        return *m_extra.back();
    }

    // A folder written as a member's client writes it, its metadata under key.
    void putFolder(const QString& id, const std::optional<QString>& parentId, const QString& name,
                   const QByteArray& key) {
        workspaces::WorkspaceDirectoryMetadata metadata;
        metadata.name = name;
        const QString sealed = awaitTask(cipher.encryptWorkspaceString(
            QString::fromStdString(workspaces::directoryMetadataToMap(metadata).dump()), key));
        nlohmann::json fields = {
            {"id", text(id)}, {"encryptedMetadata", text(sealed)}, {"updatedAt", integer(1800000000000)}};
        fields["parentId"] = parentId ? text(*parentId) : nlohmann::json{{"nullValue", nullptr}};
        putDocument("workspaces/" + workspaceId + "/directories/" + id, fields);
    }
    // What Python's AES-GCM opens of the sealed text under key.
    static QByteArray openInPython(const std::string& sealed, const QByteArray& key) {
        const auto python = PythonRunner::find({QStringLiteral("cryptography")});
        EXPECT_TRUE(python.has_value());
        if (!python) {
            return {};
        }
        const auto result =
            python->run(QStringLiteral(R"(
import base64, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
raw = base64.b64decode(sys.argv[2])
sys.stdout.buffer.write(AESGCM(base64.b64decode(sys.argv[1])).decrypt(raw[:12], raw[28:] + raw[12:28], None))
)"),
                        {QString::fromLatin1(key.toBase64()), QString::fromStdString(sealed)});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return result.out;
    }
    // A shared proof written as a member's client writes it, its metadata under key of version.
    void putBundle(char digit, const QString& title, const QByteArray& key, qint64 version) {
        workspaces::WorkspaceBundleMetadata metadata;
        metadata.title = title;
        metadata.authorUid = A().uid;
        const QString hash = QString(64, QLatin1Char(digit));
        const QString encrypted = awaitTask(
            cipher.encryptWorkspaceString(workspaces::workspaceBundleMetadataToJson(metadata), key));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        putDocument("workspaces/" + workspaceId + "/bundles/" + hash, {{"bundleId", text(hash)},
                                                                       {"encryptedMetadata", text(encrypted)},
                                                                       {"authorUid", text(A().uid)},
                                                                       {"wmkVersion", integer(version)},
                                                                       {"createdAt", timestamp(now)},
                                                                       {"updatedAt", timestamp(now)}});
    }
    // Until the client has decrypted that many proofs; their titles.
    std::set<QString> titlesOf(WorkspaceClient& client, std::size_t count) {
        waitUntil([&] { return std::size_t(client.state().bundleMetadata.size()) >= count; }, kWithinPolls);
        std::set<QString> titles;
        for (const auto& metadata : client.state().bundleMetadata) {
            titles.insert(metadata.title);
        }
        return titles;
    }

    // The invitation documents of the workspace, by their ids.
    std::vector<QString> invitations() {
        std::vector<QString> ids;
        for (const nlohmann::json& document : documentsIn(QStringLiteral("workspaceInvites"))) {
            if (document["fields"]["workspaceId"]["stringValue"] == workspaceId.toStdString()) {
                ids.push_back(QString::fromStdString(document["name"].get<std::string>()).section('/', -1));
            }
        }
        return ids;
    }
    nlohmann::json workspaceFields() {
        return stored("workspaces/" + workspaceId).value_or(nlohmann::json());
    }
    std::optional<QString> storedText(const nlohmann::json& fields, const char* key) {
        if (!fields.contains(key) || !fields[key].contains("stringValue")) {
            return std::nullopt;
        }
        return QString::fromStdString(fields[key]["stringValue"].get<std::string>());
    }
    static qint64 storedInteger(const nlohmann::json& fields, const char* key) {
        return std::stoll(fields.at(key).at("integerValue").get<std::string>());
    }
    qint64 auditEntries() { return qint64(documentsIn("workspaces/" + workspaceId + "/auditLog").size()); }
    // The decoded events of the audit log under key.
    std::vector<workspaces::WorkspaceAuditEvent> auditEventsUnder(const QByteArray& key) {
        std::vector<workspaces::WorkspaceAuditEvent> events;
        for (const nlohmann::json& entry : documentsIn("workspaces/" + workspaceId + "/auditLog")) {
            try {
                const QString action = awaitTask(
                    cipher.decryptWorkspaceString(*storedText(entry["fields"], "encryptedAction"), key));
                if (const auto event = workspaces::decodeAuditEvent(action)) {
                    events.push_back(*event);
                }
            } catch (const std::exception&) {
                // Written under another key version.
            }
        }
        return events;
    }
    QByteArray memberKeyOf(const char* name) {
        return awaitTask(identity::MetadataCryptoService().deriveMnemonicKey(kPhrases.at(name)));
    }
    // The key a member document holds, unwrapped under the member's own key.
    QByteArray heldKeyOf(const char* name) {
        const auto member = stored("workspaces/" + workspaceId + "/members/" + client(name).uid);
        return awaitTask(cipher.unwrapWorkspaceKey(*storedText(*member, "encryptedWmk"), memberKeyOf(name)));
    }

private:
    std::vector<std::unique_ptr<WorkspaceClient>> m_extra;
};

} // namespace quorvantis::testing
