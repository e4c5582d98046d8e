#pragma once

#include "anchoring/standard_base64.h"
#include "await_task.h"
#include "hex_codec.h"
#include "hosted_plugins_fixture.h"
#include "identity/services/archive_service.h"
#include "identity/services/encode_zip.h"
#include "localisation/localisation.h"
#include "ml_dsa_87_engine.h"
#include "notarisation/digest.h"
#include "platform/file_selector.h"
#include "verification/audit_screen_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace quorvantis::testing {

// The save dialog as a test scripts it: each call takes the next answer (a path, none for a cancel, or
// a failure) and keeps the request.
class ScriptedSaveDialog : public framework::FileSelector {
public:
    using FileSelector::FileSelector;

    QCoro::Task<std::optional<QString>> saveFile(framework::SaveFileRequest request) override {
        requests.push_back(request);
        if (failure) {
            throw std::runtime_error(*failure);
        }
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }

    std::deque<std::optional<QString>> answers;
    std::optional<std::string> failure;
    std::vector<framework::SaveFileRequest> requests;
};

// The stand-in with a signed-up user who anchors proofs, its "/ledger" gateway as the verifier's origin,
// the French texts unless a test chooses another language, a scripted save dialog and pauses that do not
// wait.
class AuditBackendFixture : public HostedPluginsFixture {
protected:
    static constexpr char kPassword[] = "Mot de passe 1";

    QTemporaryDir settings;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         settings.filePath(QStringLiteral("language.json"))};
    ScriptedSaveDialog dialog{module};
    nlohmann::json anna = backend.signUp("anna@example.org");
    identity::MlDsa87Engine engine;
    identity::MlDsaKeyPair keys = engine.mlDsa87KeyGen(std::vector<std::uint8_t>(32, 7));
    QString gateway = QString::fromStdString(backend.server->origin()) + QStringLiteral("/ledger");
    int pauses = 0;

    void SetUp() override { localisation.initialise(); }

    std::unique_ptr<verification::AuditScreenState>
    makeState(std::chrono::milliseconds inactivityLimit = std::chrono::milliseconds(30000)) {
        verification::AuditScreenState::Parts parts;
        parts.gatewayOrigin = gateway;
        parts.localisation = &localisation;
        parts.fileSelector = &dialog;
        parts.pause = [this](std::chrono::milliseconds) -> QCoro::Task<> {
            ++pauses;
            co_return;
        };
        parts.inactivityLimit = inactivityLimit;
        return std::make_unique<verification::AuditScreenState>(std::move(parts));
    }

    QString publicKeyHex() const { return QString::fromStdString(identity::bytesToHex(keys.publicKey)); }
    QString signatureOf(const QString& fileHash) const {
        const auto digest = identity::tryDecodeHex(fileHash.toStdString());
        return QString::fromStdString(identity::bytesToHex(engine.mlDsa87Sign(keys.secretKey, *digest)));
    }

    static QByteArray zipOf(std::vector<identity::ZipEntry> entries) {
        return identity::encodeZip(std::move(entries));
    }
    static QByteArray encrypt(const QByteArray& plain,
                              const QString& password = QString::fromLatin1(kPassword)) {
        return awaitTask(identity::ArchiveService::encryptArchiveV2(password, plain)).bytes;
    }

    // Anchors archive with its archive through "/anchor-full" and gives the txid.
    QString anchorFull(const QByteArray& archive) {
        const QString fileHash = notarisation::digestToHex(notarisation::sha256(archive));
        const nlohmann::ordered_json body = {
            {"fileBytesB64", backend::StandardBase64::encode(archive.toStdString())},
            {"fileHash", fileHash.toStdString()},
            {"signature", signatureOf(fileHash).toStdString()},
            {"publicKey", publicKeyHex().toStdString()},
            {"pqcAlgorithm", "ML-DSA-87"},
            {"fileName", "contrat.pdf"},
            {"title", "Contrat"},
            {"description", ""}};
        const auto reply = backend.post("/anchor-full", body, BackendClient::bearer(anna["idToken"]));
        if (reply.status != 200) {
            throw std::runtime_error("anchor-full: " + reply.raw);
        }
        return QString::fromStdString(reply.body["txid"].get<std::string>());
    }

    // What the gateway serves for txid from now on.
    void putRaw(const QString& txid, const std::string& body, const std::string& contentType) {
        const auto result = backend.client->Put(
            ("/control/ledger/transactions/" + txid.toStdString()).c_str(), body, contentType.c_str());
        if (!result || result->status != 200) {
            throw std::runtime_error("put raw failed");
        }
    }

    std::size_t gatewayRequests(const QString& txid) const {
        return backend.server->requests().to("/ledger/raw/" + txid.toStdString()).size();
    }

    // A txid of the right form that nothing was anchored under.
    static QString txidFor(char c) { return QString(43, QChar::fromLatin1(c)); }
};

} // namespace quorvantis::testing
