#include "../anchored_archive_fixture.h"
#include "await_task.h"
#include "identity/services/archive_service.h"
#include "proofs/decrypt/archive_decryption.h"
#include "proofs/decrypt/archive_decryption_failure.h"

#include <QFile>
#include <functional>

using quorvantis::notarisation::AnchoringType;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::ArchiveDecryption;
using quorvantis::proofs::ArchiveDecryptionFailure;
using quorvantis::testing::awaitTask;
using quorvantis::testing::runTask;
using Cause = ArchiveDecryptionFailure::Cause;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::reportArchive;

constexpr const char* kPassword = quorvantis::testing::kReportPassword;

// The arrange functions in the table are free lambdas, so they can reach the fixture only through
// public members. The small forwarding methods here exist for them.
class ArchiveDecryptionTest : public quorvantis::testing::AnchoredArchiveFixture {
public:
    void fault(const nlohmann::json& value) { addFault(value); }
    void signOut() { runTask(auth.signOut()); }
    // Returns void because ASSERT_EQ needs to return from the function it stands in. A failed
    // assert therefore leaves this helper but not the lambda that called it.
    void corruptNextVaultDownload() {
        ASSERT_EQ(backend.post("/control/vault/corrupt-downloads", nlohmann::json::object()).status, 200);
    }
    // Removes the local copy of the archive, so that a full archive can be opened only from the
    // ledger.
    void dropCache(const QString& fileHash) { removeCache(fileHash); }
    NotarisationRecord draft(AnchoringType type) { return draftOf(reportArchive(), type); }

    // Short limits for the rows whose source stalls far longer; the others keep the real ones.
    std::optional<std::chrono::milliseconds> shortLimit;

protected:
    // Builds a new object on each call from the fixture's current state. A shortLimit set later
    // has no effect on an object that already exists.
    std::shared_ptr<const ArchiveDecryption>
    decryption(ArchiveDecryption::Policy policy = ArchiveDecryption::Policy::ownProof) {
        ArchiveDecryption::Parts parts;
        parts.policy = policy;
        parts.source = makeSource();
        parts.hostedAuth = &auth;
        parts.backendAccess = &backendAccess;
        // The configured address ends in a slash and the origin below does not, so the two are
        // deliberately not the same string.
        parts.configuredBackendUrl = origin + QStringLiteral("/");
        parts.backendOrigin = origin;
        parts.console = captureLog();
        if (shortLimit) {
            // Both limits are shortened together, so a row needn't say which source it stalls.
            // Without a shortLimit, the defaults in Parts stay in force.
            parts.vaultTimeout = parts.gatewayTimeout = *shortLimit;
        }
        return std::make_shared<const ArchiveDecryption>(std::move(parts));
    }
};

// Rows are filled in by position, so the order of the fields matters. Those from statusCode on
// have defaults and may be left out from the end.
struct SourceCase {
    const char* name;
    AnchoringType type;
    // Turns the anchored proof into the one decrypted and sets the stand-in up.
    std::function<NotarisationRecord(ArchiveDecryptionTest&, NotarisationRecord)> arrange;
    // The failure's cause, or none when the archive opens.
    std::optional<Cause> failure;
    // The status the failure names.
    int statusCode = 0;
    // Lines the console must hold.
    std::vector<QString> lines = {};
    // A row that sets only anchoredBytes still has to repeat this default, because that field
    // comes after it.
    const char* password = kPassword;
    // Anchored instead of the report's archive.
    const char* anchoredBytes = nullptr;
};

// GoogleTest finds this overload by its argument type and prints the row's name in place of a raw
// dump of the struct.
void PrintTo(const SourceCase& c, std::ostream* out) {
    *out << c.name;
}

class DecryptionSources : public ArchiveDecryptionTest, public ::testing::WithParamInterface<SourceCase> {};

// For rows that need no change: the anchored record is decrypted as it is.
const auto keep = [](ArchiveDecryptionTest&, NotarisationRecord record) {
    return record;
};
// Returns an arrange function that sets the given fault on the vault's download path. For example,
// {"status": 404} becomes {"status": 404, "path": "/vault/download/"}. The fault is captured by
// value because the argument is gone by the time the row runs.
const auto vaultFault = [](nlohmann::json fault) {
    return [fault](ArchiveDecryptionTest& t, NotarisationRecord record) {
        // A lambda's captures are const unless it is marked mutable, so the path is added to a
        // copy.
        nlohmann::json onPath = fault;
        onPath["path"] = "/vault/download/";
        t.fault(onPath);
        return record;
    };
};

// Whatever went wrong, the failure names its cause: no other exception leaves the operation.
TEST_P(DecryptionSources, EachModeReadsItsOwnSourceAndFailsWithItsOwnCause) {
    const SourceCase& c = GetParam();
    const QByteArray archive = c.anchoredBytes ? QByteArray(c.anchoredBytes) : reportArchive();
    const NotarisationRecord anchored = anchor(archive, c.type);
    // Runs after the anchoring, so the faults set here cannot disturb it. The record it returns
    // may differ from the anchored one or be another record altogether.
    const NotarisationRecord record = c.arrange(*this, anchored);
    std::optional<ArchiveDecryption::Result> result;
    std::optional<ArchiveDecryptionFailure> failure;
    try {
        // decryption() is called only now, which lets it pick up a shortLimit set by arrange. The
        // outer wait must outlast the longest stall in the table, 18000 ms, or the operation's own
        // limit would not be what ends it.
        result = awaitTask(decryption()->decrypt(record, QString::fromUtf8(c.password)), 60000);
    } catch (const ArchiveDecryptionFailure& error) {
        failure = error;
    }
    // Once both sides agree on whether there is a failure, the branch below can dereference
    // c.failure. If they disagree, the test stops here and shows the message.
    ASSERT_EQ(failure.has_value(), c.failure.has_value()) << (failure ? failure->what() : "opened");
    if (failure) {
        EXPECT_EQ(failure->cause(), *c.failure) << failure->what();
        // Failures without an HTTP status to report, such as a timeout or a wrong password, are
        // expected to carry 0.
        EXPECT_EQ(failure->statusCode(), c.statusCode);
    } else {
        ASSERT_TRUE(result);
        // The comparison covers order as well as content: the two files of the report first, then
        // the timestamp token and the certificate if the record has them.
        QStringList names{QStringLiteral("report.pdf"), QStringLiteral("metadata.json")};
        // The stand-in's timestamp comes with the anchoring.
        if (record.tsSignatureB64) {
            names.append(QStringLiteral("jeton_horodatage_eidas.tsr"));
        }
        // Checked separately from the token, since the record holds each of the two as its own
        // optional field.
        if (record.tsCertificatePdfB64) {
            names.append(QStringLiteral("certificat_tsa_eidas.pdf"));
        }
        EXPECT_EQ(result->archive.names, names);
        EXPECT_EQ(result->key.size(), 32);
        // value() gives an empty array for a missing name, so an absent report fails this check
        // without a lookup of its own.
        EXPECT_TRUE(result->archive.files.value(QStringLiteral("report.pdf")).startsWith("%PDF-"));
        // The title check below dereferences the metadata, so it must be present first.
        ASSERT_TRUE(result->archive.metadata);
        EXPECT_EQ((*result->archive.metadata)["title"], "Rapport annuel");
    }
    for (const QString& line : c.lines) {
        // Matches whole lines, not parts of them. The complete log is printed when one is missing.
        EXPECT_TRUE(logLines.contains(line)) << line.toStdString() << "\n"
                                             << logLines.join('\n').toStdString();
    }
    for (const QString& line : logLines) {
        // Trimmed, so that a logged password without its surrounding spaces is caught too.
        EXPECT_FALSE(line.contains(QString::fromUtf8(kPassword).trimmed())) << "the password is never logged";
        // The length of the token may appear in the log, as the first row expects, but not the
        // token.
        EXPECT_FALSE(line.contains(QString::fromLatin1(quorvantis::testing::FixedAppCheckToken::kToken)));
    }
}

// The rows show how the two kinds of archive differ. A proof-only archive is read from the vault:
// 404, 500 and 401 there give notInVault, vaultUnavailable and signedOut, and a cache file doesn't
// help. A full archive is read from the ledger gateway, and a 404 there falls back to the cache
// file. A stall or a cut reply is offline for either kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecryptionSources,
    ::testing::Values(SourceCase{"proofOnlyFromTheVault",
                                 AnchoringType::proofOnly,
                                 keep,
                                 std::nullopt,
                                 0,
                                 {QStringLiteral("[VAULT DEBUG] isProofOnly: true"),
                                  QStringLiteral("[VAULT DEBUG] statusCode: 200"),
                                  QStringLiteral("[VAULT DEBUG] appCheckToken obtenu: longueur=23"),
                                  QStringLiteral("[VAULT DEBUG] ZIP décodé: 2 fichiers")}},
                      SourceCase{"proofOnlyVault404WithACacheFile",
                                 AnchoringType::proofOnly,
                                 vaultFault({{"status", 404}}),
                                 Cause::notInVault,
                                 404,
                                 {QStringLiteral("[VAULT DEBUG] ❌ Échec téléchargement vault: 404")}},
                      SourceCase{"proofOnlyVault500", AnchoringType::proofOnly, vaultFault({{"status", 500}}),
                                 Cause::vaultUnavailable, 500},
                      SourceCase{"proofOnlyVaultRefusesTheSession", AnchoringType::proofOnly,
                                 vaultFault({{"status", 401}}), Cause::signedOut, 401},
                      SourceCase{"proofOnlyVaultReplyWithoutArchive", AnchoringType::proofOnly,
                                 vaultFault({{"malformed", true}}), Cause::notAnArchive},
                      SourceCase{"proofOnlyVaultReplyCutShort", AnchoringType::proofOnly,
                                 vaultFault({{"drop", true}}), Cause::offline},
                      SourceCase{"proofOnlyVaultStalls", AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // The reply is held back for 6000 ms against a limit of 1000
                                     // ms, so the row ends by timeout without waiting for the real
                                     // limit.
                                     t.shortLimit = 1000ms;
                                     t.fault({{"path", "/vault/download/"}, {"delayMs", 6000}});
                                     return record;
                                 },
                                 Cause::offline},
                      SourceCase{"proofOnlySignedOut",
                                 AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // The session ends before decryption, so no vault reply
                                     // exists and the expected status stays 0, unlike the row
                                     // where the vault itself answers 401.
                                     t.signOut();
                                     return record;
                                 },
                                 Cause::signedOut,
                                 0,
                                 {QStringLiteral("[VAULT DEBUG] currentUser: null")}},
                      SourceCase{"proofOnlyCorruptedVaultBytes", AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // The download succeeds but its bytes are changed, which must
                                     // be reported as altered and not as a wrong password.
                                     t.corruptNextVaultDownload();
                                     return record;
                                 },
                                 Cause::altered},
                      SourceCase{"proofOnlyBytesOfNoArchiveFormat",
                                 AnchoringType::proofOnly,
                                 keep,
                                 Cause::notAnArchive,
                                 0,
                                 {},
                                 kPassword,
                                 "trop court"},
                      SourceCase{"fullArchiveFromTheLedger",
                                 AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // With the cache file gone, an archive that opens can only
                                     // have come from the ledger.
                                     t.dropCache(record.fileHash);
                                     return record;
                                 },
                                 std::nullopt,
                                 0,
                                 {QStringLiteral("[VAULT DEBUG] Arweave statusCode: 200")}},
                      SourceCase{"fullArchiveGateway404WithACacheFile",
                                 AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // The cache file left by the anchoring is kept, so the
                                     // archive still opens despite the 404.
                                     t.fault({{"path", "/ledger/raw/"}, {"status", 404}});
                                     return record;
                                 },
                                 std::nullopt,
                                 0,
                                 {QStringLiteral("[VAULT DEBUG] Arweave 404 — tentative vault local...")}},
                      SourceCase{"fullArchiveGateway404WithoutACacheFile", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // Removing the fallback as well makes the gateway's 404 the
                                     // final outcome, and the failure names that status.
                                     t.dropCache(record.fileHash);
                                     t.fault({{"path", "/ledger/raw/"}, {"status", 404}});
                                     return record;
                                 },
                                 Cause::ledgerUnavailable, 404},
                      SourceCase{"fullArchiveGatewayStallsWithACacheFile", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // A timeout is treated differently from a 404: the cache file
                                     // is present, yet the result is offline.
                                     t.shortLimit = 1000ms;
                                     t.fault({{"path", "/ledger/raw/"}, {"delayMs", 6000}});
                                     return record;
                                 },
                                 Cause::offline},
                      SourceCase{"fullArchiveDraftWithoutTxidAndACacheFile", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // Replaces the anchored record by a draft. The cached copy
                                     // must not be used to open it, so the expected cause is
                                     // notAnchored.
                                     return t.draft(record.anchoringType);
                                 },
                                 Cause::notAnchored},
                      SourceCase{"fullArchiveTxidOfNoLedgerForm", AnchoringType::fullArchive,
                                 [](ArchiveDecryptionTest&, NotarisationRecord record) {
                                     // A txid that would change the request's path if it were
                                     // pasted into an address. It has a cause of its own, apart
                                     // from a gateway failure.
                                     record.txid = QStringLiteral("../raw/abc");
                                     return record;
                                 },
                                 Cause::other},
                      SourceCase{"wrongPassword",
                                 AnchoringType::proofOnly,
                                 keep,
                                 Cause::wrongPassword,
                                 0,
                                 {},
                                 "mot de passe « exact »"},
                      // The real limit, once: the vault stalls longer than the 15 s the operation allows it.
                      SourceCase{"proofOnlyVaultStallsPastTheRealLimit", AnchoringType::proofOnly,
                                 [](ArchiveDecryptionTest& t, NotarisationRecord record) {
                                     // Leaves shortLimit unset, so the default applies: 18000 ms
                                     // of delay outlasts it by three seconds.
                                     t.fault({{"path", "/vault/download/"}, {"delayMs", 18000}});
                                     return record;
                                 },
                                 Cause::offline}),
    [](const auto& info) { return std::string(info.param.name); });

// A fingerprint of no hash form never becomes an address: the fetch refuses it as a format fault, whoever's
// proof it is, and nothing reaches the backend.
TEST_F(ArchiveDecryptionTest, AFingerprintOfNoHashFormIsRefusedBeforeAnyRequest) {
    NotarisationRecord record = anchor(reportArchive(), AnchoringType::proofOnly);
    // Replaced only after the anchoring, which needs the real fingerprint.
    record.fileHash = QStringLiteral("../billing/info");
    // The check must not depend on whose proof it is, so the same record is tried under both
    // policies.
    for (const auto policy : {ArchiveDecryption::Policy::ownProof, ArchiveDecryption::Policy::sharedProof}) {
        SCOPED_TRACE(int(policy));
        // Cleared for each policy, since the check below expects exactly one matching line per
        // attempt.
        logLines.clear();
        std::optional<ArchiveDecryptionFailure> failure;
        try {
            awaitTask(decryption(policy)->decrypt(record, QString::fromUtf8(kPassword)), 60000);
        } catch (const ArchiveDecryptionFailure& error) {
            failure = error;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause(), Cause::notAnArchive);
        // filter() keeps lines that contain the text, so a prefix in front of the message doesn't
        // matter.
        EXPECT_EQ(logLines.filter(QStringLiteral("FormatError : Empreinte invalide.")).size(), 1)
            << logLines.join('\n').toStdString();
    }
    // The path is looked up in two spellings, as it reads once ".." is resolved and as it reads
    // when pasted in unchanged, because a client may send either.
    EXPECT_TRUE(backend.server->requests().to("/billing/info").empty());
    EXPECT_TRUE(backend.server->requests().to("/vault/download/../billing/info").empty());
}

} // namespace QV_UNIT_ID
} // namespace
