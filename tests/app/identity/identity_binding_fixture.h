#pragma once

#include "../../support/await_task.h"
#include "hosted/documents/firebase_firestore.h"
#include "hosted_plugins_fixture.h"
#include "identity/services/metadata_crypto_service.h"
#include "workspaces/workspace_cipher.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::testing {

inline const QString kBoundPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
inline const QString kOtherPhrase = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

// The member key of a phrase, derived once per process (Argon2id is the slow part of every case).
inline const QByteArray& memberKeyOf(const QString& phrase) {
    static const QByteArray bound =
        awaitTask(identity::MetadataCryptoService().deriveMnemonicKey(kBoundPhrase));
    static const QByteArray other =
        awaitTask(identity::MetadataCryptoService().deriveMnemonicKey(kOtherPhrase));
    return phrase == kBoundPhrase ? bound : other;
}

inline constexpr char kStoreRequests[] = "/firestore.googleapis.com/";
inline constexpr char kStoreCommits[] =
    "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents:commit";

// From now on the stand-in answers every request under prefix with status.
inline void answerStoreRequests(backend::BackendServer& server, const std::string& prefix, int status) {
    backend::FaultInjector::Fault fault;
    fault.pathPrefix = prefix;
    fault.status = status;
    fault.remaining = 1000;
    server.faults().add(fault);
}

// Writes the identity, backup and membership documents a binding reads straight into the stand-in's
// store, outside its access rules (memberships sit in workspaces' trees, which no client writes here).
class IdentityDocuments {
public:
    explicit IdentityDocuments(backend::DocumentStore& store)
        : m_store(store) {}

    static nlohmann::json text(const QString& value) { return {{"stringValue", value.toStdString()}}; }
    static nlohmann::json integer(qint64 value) { return {{"integerValue", std::to_string(value)}}; }

    void put(const std::string& relative, const nlohmann::json& fields) {
        m_store.commit(nlohmann::json{
            {"writes", {{{"update", {{"name", m_store.root() + "/" + relative}, {"fields", fields}}}}}}});
    }
    // The stored fields of a document, or nothing when it does not exist.
    std::optional<nlohmann::json> fields(const std::string& relative) {
        try {
            return m_store.get(m_store.root() + "/" + relative).value("fields", nlohmann::json::object());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    void identity(const QString& uid, const nlohmann::json& fields) {
        put("users/" + uid.toStdString() + "/identity/current", fields);
    }
    std::optional<nlohmann::json> identityOf(const QString& uid) {
        return fields("users/" + uid.toStdString() + "/identity/current");
    }
    // A backup whose metadata is the given encrypted string.
    void bundle(const QString& uid, const std::string& id, const QString& encryptedMetadata) {
        put("users/" + uid.toStdString() + "/bundles/" + id,
            {{"bundleId", text(QString::fromStdString(id))}, {"encryptedMetadata", text(encryptedMetadata)}});
    }
    // A backup whose metadata opens under the member key of phrase.
    void bundleUnder(const QString& uid, const std::string& id, const QString& phrase) {
        bundle(uid, id,
               awaitTask(identity::MetadataCryptoService().encryptMetadataString(
                   QStringLiteral("{\"title\":\"Contrat\"}"), memberKeyOf(phrase))));
    }
    void membership(const std::string& workspace, const QString& uid, bool approved, const QString& wrap) {
        put("workspaces/" + workspace + "/members/" + uid.toStdString(),
            {{"uid", text(uid)}, {"isApproved", {{"booleanValue", approved}}}, {"encryptedWmk", text(wrap)}});
    }
    // An approved membership whose workspace key is wrapped under the member key of phrase.
    void membershipUnder(const std::string& workspace, const QString& uid, const QString& phrase,
                         bool approved = true) {
        const workspaces::WorkspaceCipher cipher;
        membership(workspace, uid, approved,
                   awaitTask(cipher.wrapWorkspaceKey(workspaces::WorkspaceCipher::generateWorkspaceKey(),
                                                     memberKeyOf(phrase))));
    }

private:
    backend::DocumentStore& m_store;
};

} // namespace quorvantis::testing
