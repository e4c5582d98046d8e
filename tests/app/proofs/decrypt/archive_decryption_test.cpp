#include "../anchored_archive_fixture.h"
#include "await_task.h"
#include "errors/app_exception.h"
#include "errors/error_text_form.h"
#include "identity/services/archive_service.h"
#include "network/http_error.h"
#include "proofs/decrypt/archive_decryption.h"

#include <QFile>
#include <functional>

using quorvantis::notarisation::AnchoringType;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::ArchiveDecryption;
using quorvantis::testing::awaitTask;
using quorvantis::testing::runTask;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::reportArchive;

constexpr const char* kPassword = quorvantis::testing::kReportPassword;

class ArchiveDecryptionTest : public quorvantis::testing::AnchoredArchiveFixture {
public:
    void fault(const nlohmann::json& value) { addFault(value); }
    void signOut() { runTask(auth.signOut()); }
    void corruptNextVaultDownload() {
        ASSERT_EQ(backend.post("/control/vault/corrupt-downloads", nlohmann::json::object()).status, 200);
    }
    void dropCache(const QString& fileHash) { removeCache(fileHash); }
    NotarisationRecord draft(AnchoringType type) { return draftOf(reportArchive(), type); }
    QString text(const char* key) const { return localisation.tr(key); }

    // Short limits for the rows whose source stalls far longer; the others keep the real ones.
    std::optional<std::chrono::milliseconds> shortLimit;

protected:
    std::shared_ptr<const ArchiveDecryption> decryption() {
        ArchiveDecryption::Parts parts;
        parts.source = makeSource();
        parts.hostedAuth = &auth;
        parts.backendAccess = &backendAccess;
        parts.configuredBackendUrl = origin + QStringLiteral("/");
        parts.backendOrigin = origin;
        parts.localisation = &localisation;
        parts.console = captureLog();
        if (shortLimit) {
            parts.vaultTimeout = parts.gatewayTimeout = *shortLimit;
        }
        return std::make_shared<const ArchiveDecryption>(std::move(parts));
    }
};

struct SourceCase {
    const char* name;
    AnchoringType type;
    // Turns the anchored proof into the one decrypted and sets the stand-in up.
    std::function<NotarisationRecord(ArchiveDecryptionTest&, NotarisationRecord)> arrange;
    // The failure's message, or empty when the archive opens.
    std::function<QString(ArchiveDecryptionTest&)> failure;
    // Lines the console must hold.
    std::vector<QString> lines = {};
    const char* password = kPassword;
};

void PrintTo(const SourceCase& c, std::ostream* out) {
    *out << c.name;
}

class DecryptionSources : public ArchiveDecryptionTest, public ::testing::WithParamInterface<SourceCase> {};

const auto keep = [](ArchiveDecryptionTest&, NotarisationRecord record) {
    return record;
};
const auto opens = [](ArchiveDecryptionTest&) {
    return QString();
};
const auto key = [](const char* name, std::initializer_list<std::pair<QString, QString>> named = {}) {
    std::vector<std::pair<QString, QString>> arguments(named);
    return [name, arguments](ArchiveDecryptionTest& t) {
        QString text = t.text(name);
        for (const auto& [argument, value] : arguments) {
            text.replace(QLatin1Char('{') + argument + QLatin1Char('}'), value);
        }
        return QStringLiteral("Exception: ") + text;
    };
};
const auto timedOut = [](ArchiveDecryptionTest&) {
    return QStringLiteral("<time-out>");
};
// The cipher's own refusal, whatever its words.
const auto refusedByTheCipher = [](ArchiveDecryptionTest&) {
    return QStringLiteral("<cipher>");
};

TEST_P(DecryptionSources, EachModeReadsItsOwnSourceAndFailsWithItsOwnMessage) {
    const SourceCase& c = GetParam();
    const NotarisationRecord anchored = anchor(reportArchive(), c.type);
    const NotarisationRecord record = c.arrange(*this, anchored);
    std::optional<ArchiveDecryption::Result> result;
    QString failure;
    try {
        result = awaitTask(decryption()->decrypt(record, QString::fromUtf8(c.password)), 60000);
    } catch (const quorvantis::framework::HttpError& error) {
        failure = error.kind() == quorvantis::framework::HttpError::Kind::timeout
                      ? QStringLiteral("<time-out>")
                      : error.message();
    } catch (const std::exception& error) {
        failure = quorvantis::framework::errorTextForm(error);
    }
    if (c.failure(*this) == QLatin1String("<cipher>")) {
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Exception: ")) &&
                    failure.contains(QStringLiteral("AES-GCM")))
            << failure.toStdString();
        failure = QStringLiteral("<cipher>");
    }
    EXPECT_EQ(failure, c.failure(*this));
    if (failure.isEmpty()) {
        ASSERT_TRUE(result);
        QStringList names{QStringLiteral("report.pdf"), QStringLiteral("metadata.json")};
        // The stand-in's timestamp comes with the anchoring.
        if (record.tsSignatureB64) {
            names.append(QStringLiteral("jeton_horodatage_eidas.tsr"));
        }
        if (record.tsCertificatePdfB64) {
            names.append(QStringLiteral("certificat_tsa_eidas.pdf"));
        }
        EXPECT_EQ(result->archive.names, names);
        EXPECT_EQ(result->key.size(), 32);
        EXPECT_TRUE(result->archive.files.value(QStringLiteral("report.pdf")).startsWith("%PDF-"));
        ASSERT_TRUE(result->archive.metadata);
        EXPECT_EQ((*result->archive.metadata)["title"], "Rapport annuel");
    }
    for (const QString& line : c.lines) {
        EXPECT_TRUE(logLines.contains(line)) << line.toStdString() << "\n"
                                             << logLines.join('\n').toStdString();
    }
    for (const QString& line : logLines) {
        EXPECT_FALSE(line.contains(QString::fromUtf8(kPassword).trimmed())) << "the password is never logged";
        EXPECT_FALSE(line.contains(QString::fromLatin1(quorvantis::testing::FixedAppCheckToken::kToken)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecryptionSources,
    ::testing::Values(SourceCase{"proofOnlyFromTheVault",
                                 AnchoringType::proofOnly,
                                 keep,
                                 opens,
                                 {QStringLiteral("[VAULT DEBUG] isProofOnly: true"),
                                  QStringLiteral("[VAULT DEBUG] statusCode: 200"),
                                  QStringLiteral("[VAULT DEBUG] appCheckToken obtenu: longueur=23"),
                                  QStringLiteral("[VAULT DEBUG] ZIP décodé: 2 fichiers")}},
                      SourceCase{"proofOnlyVault404WithACacheFile",
                                 AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.fault({{"path", "/vault/download/"}, {"status", 404}});
                                     return record;
                                 },
                                 key("ui.notarisation_bundle_detail.coffre_fort_inaccessible_verifiez_votre",
                                     {{QStringLiteral("statusCode"), QStringLiteral("404")}}),
                                 {QStringLiteral("[VAULT DEBUG] ❌ Échec téléchargement vault: 404")}},
                      SourceCase{"proofOnlyVaultStalls", AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.shortLimit = 1000ms;
                                     t.fault({{"path", "/vault/download/"}, {"delayMs", 6000}});
                                     return record;
                                 },
                                 timedOut},
                      SourceCase{"proofOnlySignedOut",
                                 AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.signOut();
                                     return record;
                                 },
                                 key("ui.notarisation_bundle_detail.utilisateur_non_authentifie_reconnectez"),
                                 {QStringLiteral("[VAULT DEBUG] currentUser: null")}},
                      SourceCase{"proofOnlyCorruptedVaultBytes", AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.corruptNextVaultDownload();
                                     return record;
                                 },
                                 key("ui.notarisation_bundle_detail.archive_non_conforme_empreinte")},
                      SourceCase{"fullArchiveFromTheLedger",
                                 AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.dropCache(record.fileHash);
                                     return record;
                                 },
                                 opens,
                                 {QStringLiteral("[VAULT DEBUG] Arweave statusCode: 200")}},
                      SourceCase{"fullArchiveGateway404WithACacheFile",
                                 AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.fault({{"path", "/ledger/raw/"}, {"status", 404}});
                                     return record;
                                 },
                                 opens,
                                 {QStringLiteral("[VAULT DEBUG] Arweave 404 — tentative vault local...")}},
                      SourceCase{"fullArchiveGateway404WithoutACacheFile", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.dropCache(record.fileHash);
                                     t.fault({{"path", "/ledger/raw/"}, {"status", 404}});
                                     return record;
                                 },
                                 key("ui.notarisation_bundle_detail.arweave_inaccessible_et_aucune_copie",
                                     {{QStringLiteral("statusCode"), QStringLiteral("404")}})},
                      SourceCase{"fullArchiveGatewayStallsWithACacheFile", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.shortLimit = 1000ms;
                                     t.fault({{"path", "/ledger/raw/"}, {"delayMs", 6000}});
                                     return record;
                                 },
                                 timedOut},
                      SourceCase{"fullArchiveDraftWithoutTxidAndACacheFile", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     return t.draft(record.anchoringType);
                                 },
                                 key("ui.notarisation_bundle_detail.aucune_transaction_arweave_pour_cette")},
                      SourceCase{"wrongPassword",
                                 AnchoringType::proofOnly,
                                 keep,
                                 refusedByTheCipher,
                                 {},
                                 "mot de passe « exact »"},
                      // The real limit, once: the vault stalls longer than the 15 s the operation allows it.
                      SourceCase{"proofOnlyVaultStallsPastTheRealLimit", AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     t.fault({{"path", "/vault/download/"}, {"delayMs", 18000}});
                                     return record;
                                 },
                                 timedOut}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace QV_UNIT_ID
} // namespace
