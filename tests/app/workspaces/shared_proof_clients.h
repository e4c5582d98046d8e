#pragma once

#include "../auth/auth_backend_fixture.h"
#include "../verification/scripted_file_selector.h"
#include "identity/services/archive_service.h"
#include "notarisation/digest.h"
#include "proofs/decrypt/archive_decryption.h"
#include "shell/backend/backend_access.h"
#include "workspace_admin_clients.h"
#include "workspaces/widgets/shared_proof_files.h"

#include <QFile>

namespace quorvantis::testing {

// A's workspace with B and C, and proofs of A shared into it as the proof detail shares them, their
// encrypted archives in A's cloud vault (proof only) or a ledger transaction (full archive); B opens them.
class SharedProofClients : public WorkspaceAdminClients {
public:
    static constexpr char kPassword[] = "mot de passe partagé";
    static constexpr int kArchiveMs = 120000;

    void TearDown() override {
        m_selector.reset();
        WorkspaceAdminClients::TearDown();
    }

    // One of the zip fixtures of tests/data/proofs/decrypt.
    static QByteArray zipFixture(const char* name) {
        QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/decrypt/") + QString::fromLatin1(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    }
    // repeated.zip encrypted once for the run.
    static const QByteArray& sharedArchive() {
        static const QByteArray bytes = runTask(identity::ArchiveService::encryptArchiveV2(
                                                    QString::fromUtf8(kPassword), zipFixture("repeated.zip")),
                                                kArchiveMs)
                                            .bytes;
        return bytes;
    }
    static QString fingerprintOf(const QByteArray& archive) {
        return notarisation::digestToHex(notarisation::sha256(archive));
    }
    static std::string archiveReply(const QByteArray& archive) {
        return R"({"fileBytesB64":")" + archive.toBase64().toStdString() + R"("})";
    }
    // A ledger transaction holding that document.
    QString ledgerTransaction(const std::string& document) {
        return QString::fromStdString(backend.server->anchoring().ledger().append(document));
    }
    // The record map of the archive anchored in that mode; the full archive's in a transaction of its own.
    nlohmann::ordered_json anchoredRecord(bool fullArchive, const QByteArray& archive = sharedArchive()) {
        const QString fileHash = fingerprintOf(archive);
        QString txid;
        if (fullArchive) {
            txid = ledgerTransaction(archiveReply(archive));
        } else {
            backend.server->anchoring().vault().keep(A().uid.toStdString(), fileHash.toStdString(),
                                                     archive.toBase64().toStdString());
            txid = ledgerTransaction(R"({"proof":")" + fileHash.toStdString() + R"("})");
        }
        return {{"id", fileHash.toStdString()},
                {"title", "Rapport annuel"},
                {"fileName", "rapport.pdf"},
                {"fileSize", 254000},
                {"fileHash", fileHash.toStdString()},
                {"txid", txid.toStdString()},
                {"status", "anchored"},
                {"timestamp", 1800000000000},
                {"pqcAlgorithm", "ML-DSA-65"},
                {"publicKey", "cHVibGlj"},
                {"signature", "c2lnbmF0dXJl"},
                {"anchoringType", fullArchive ? "fullArchive" : "proofOnly"}};
    }
    // A shares the record; B's decrypted metadata of it once B lists it.
    workspaces::WorkspaceBundleMetadata
    shareAndOpen(nlohmann::ordered_json record,
                 std::optional<QString> password = QString::fromUtf8(kPassword)) {
        workspaces::WorkspaceNotifier::ProofShare share;
        const std::string fileHash =
            record.is_object() ? record.value("fileHash", std::string()) : std::string();
        // A record without a fingerprint is shared under one of its own.
        share.fileHash = QString::fromStdString(fileHash.size() == 64 ? fileHash : std::string(64, 'b'));
        share.title = QStringLiteral("Rapport annuel");
        share.description = QStringLiteral("Comptes de l'exercice");
        share.tags = {QStringLiteral("comptes"), QStringLiteral("2026")};
        share.filePassword = std::move(password);
        share.recordMap = std::move(record);
        share.workspaceId = workspaceId;
        EXPECT_TRUE(awaitTask(A().notifier().shareProofToWorkspace(share)));
        select(B());
        EXPECT_TRUE(
            waitUntil([&] { return B().state().bundleMetadata.contains(share.fileHash); }, kWithinPolls));
        return B().state().bundleMetadata.value(share.fileHash);
    }

    // B's pipeline for shared proofs, with the real time-outs unless given shorter ones.
    std::shared_ptr<const proofs::ArchiveDecryption>
    decryptionOfB(std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        proofs::ArchiveDecryption::Parts parts;
        parts.source = std::make_shared<const proofs::ProofArchiveSource>(proofs::ProofArchiveSource::Parts{
            documentsOfB.path(), origin, origin + QStringLiteral("/ledger")});
        parts.hostedAuth = &B().auth;
        parts.backendAccess = &backendAccess;
        parts.backendOrigin = origin;
        parts.console = [this](const QString& line) {
            decryptionLog.append(line);
        };
        parts.policy = proofs::ArchiveDecryption::Policy::sharedProof;
        parts.vaultTimeout = parts.gatewayTimeout = timeout;
        return std::make_shared<const proofs::ArchiveDecryption>(std::move(parts));
    }
    workspaces::SharedProofFiles::Parts
    partsOfB(std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        return {decryptionOfB(timeout), &B().localisation, &selector()};
    }
    int requestsTo(const std::string& path) const { return int(backend.server->requests().to(path).size()); }

    FixedAppCheckToken appCheckToken;
    shell::BackendAccess backendAccess{appCheckToken};
    QTemporaryDir documentsOfB;
    QStringList decryptionLog;
    // B's file dialog, as the test scripts it.
    ScriptedFileSelector& selector() {
        if (!m_selector) {
            m_selector = std::make_unique<ScriptedFileSelector>(B().module);
        }
        return *m_selector;
    }

private:
    std::unique_ptr<ScriptedFileSelector> m_selector;
};

} // namespace quorvantis::testing
