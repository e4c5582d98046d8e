/*
 * Takes an archive made by the client's own services through a running backend and back, once for
 * each anchoring path. The archive is encrypted, signed and posted; then the vault copy, the
 * ledger document and the timestamp token are each checked against the values the client started
 * from. The token is checked twice, by decoding its imprint here and by running the openssl
 * command. That command comes last, so a machine without it still runs the other checks before the
 * test is marked skipped.
 */
#include "../../support/await_task.h"
#include "anchoring/ledger_store.h"
#include "anchoring/standard_base64.h"
#include "anchoring_fixture.h"
#include "backend_client.h"
#include "identity/services/archive_service.h"
#include "pqc_service.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using quorvantis::backend::LedgerStore;
using quorvantis::backend::StandardBase64;
using quorvantis::identity::ArchiveService;
using quorvantis::identity::PqcService;
using quorvantis::testing::awaitTask;
using quorvantis::testing::BackendClient;
using quorvantis::testing::proofImprintHex;
using quorvantis::testing::tokenImprintHex;

namespace {
namespace QV_UNIT_ID {

namespace fs = std::filesystem;

const QString kPhrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse "
                                       "access accident");

// The random suffix keeps test processes running side by side out of each other's folder. The
// destructor removes the folder also when an assertion returns early.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("qv-round-trip-" + std::to_string(std::random_device{}()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

void writeFile(const fs::path& path, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // openssl opens it.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The client's two anchorings of one real archive each: encrypted in format v2 and signed with the
// identity derived from a recovery phrase.
class AnchoringRoundTripTest : public ::testing::TestWithParam<const char*> {
protected:
    // Must be declared before user, whose initializer signs up through it.
    BackendClient backend;
    nlohmann::json user = backend.signUp("dora@example.org");
};

TEST_P(AnchoringRoundTripTest, ArchiveComesBackByteForByteAndTheTokenVerifiesWithOpenssl) {
    // The parameter is a C string, so it is turned into a std::string to compare the text and not
    // the pointers.
    const bool fullArchive = std::string(GetParam()) == "/anchor-full";
    const auto archive = awaitTask(ArchiveService::encryptArchiveV2(
        QStringLiteral("mot-de-passe"), QByteArray("files/contrat.pdf: %PDF-1.7 contenu du contrat")));
    const PqcService pqc;
    const auto keyPair = awaitTask(pqc.derivePqcKeyPair(kPhrase));
    // Signs the 32 raw bytes of the fingerprint; the verification below decodes the hex the same
    // way.
    const QString signature = pqc.signWithKeyPair(keyPair, QByteArray::fromHex(archive.sha256Hex.toLatin1()));
    const std::string fileHash = archive.sha256Hex.toStdString();
    const std::string bytes = archive.bytes.toStdString();

    const nlohmann::ordered_json body = {{"fileBytesB64", archive.bytes.toBase64().toStdString()},
                                         {"fileHash", fileHash},
                                         {"signature", signature.toStdString()},
                                         {"publicKey", keyPair.publicKey.toStdString()},
                                         {"pqcAlgorithm", "ML-DSA-87"},
                                         {"fileName", "contrat.pdf"},
                                         {"title", "Contrat"},
                                         {"description", ""}};
    const auto bearer = BackendClient::bearer(user["idToken"]);
    const auto anchored = backend.client->Post(GetParam(), bearer, body.dump(), "application/json");
    ASSERT_TRUE(anchored);
    ASSERT_EQ(anchored->status, 200) << anchored->body;
    const auto reply = nlohmann::json::parse(anchored->body);
    // Asserted before the id becomes part of a ledger path.
    ASSERT_TRUE(LedgerStore::isTxid(reply["txid"]));
    EXPECT_EQ(reply["timestampStatus"], "ok");

    // The vault must return the archive in both modes; what differs is whether the ledger document
    // holds it too.
    const auto vault = backend.client->Get(("/vault/download/" + fileHash).c_str(), bearer);
    ASSERT_TRUE(vault);
    ASSERT_EQ(vault->status, 200);
    EXPECT_EQ(StandardBase64::decode(nlohmann::json::parse(vault->body)["fileBytesB64"].get<std::string>()),
              bytes);

    // Sent without a bearer header: the ledger document is readable without signing in.
    const auto raw = backend.client->Get(("/ledger/raw/" + reply["txid"].get<std::string>()).c_str());
    ASSERT_TRUE(raw);
    const auto document = nlohmann::json::parse(raw->body);
    EXPECT_EQ(document["fileHash"], fileHash);
    // The algorithm, key and signature come from the ledger document, which shows that it suffices
    // to verify the proof for a known fingerprint.
    EXPECT_TRUE(pqc.verifyPqcSignature(QString::fromStdString(document["pqc_algorithm"]),
                                       QByteArray::fromHex(QByteArray::fromStdString(fileHash)),
                                       QString::fromStdString(document["publicKey"]),
                                       QString::fromStdString(document["signature"])));
    if (fullArchive) {
        EXPECT_EQ(StandardBase64::decode(document["fileBytesB64"].get<std::string>()), bytes);
    } else {
        EXPECT_FALSE(document.contains("fileBytesB64"));
    }

    const auto token = StandardBase64::decode(reply["tsSignatureB64"].get<std::string>());
    ASSERT_TRUE(token);
    // The authority stamps the proof (fingerprint, algorithm, key and signature), not the bare fingerprint.
    const std::string imprint =
        proofImprintHex(fileHash, "ML-DSA-87", keyPair.publicKey.toStdString(), signature.toStdString());
    EXPECT_EQ(tokenImprintHex(*token), imprint);
    const auto pdf = StandardBase64::decode(reply["tsCertificatePdfB64"].get<std::string>());
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->rfind("%PDF-", 0), 0u);

    if (std::system("command -v openssl >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "openssl is not installed; the token's imprint was checked above";
    }
    TempDir dir;
    writeFile(dir.path / "reply.tsr", *token);
    writeFile(dir.path / "root.pem", backend.client->Get("/control/timestamp-authority/root.pem")->body);
    // The root certificate comes from the backend's control interface, and the digest is appended
    // for each run.
    const std::string verify = "openssl ts -verify -in " + (dir.path / "reply.tsr").string() + " -CAfile " +
                               (dir.path / "root.pem").string() + " -digest ";
    EXPECT_EQ(std::system((verify + imprint + " >/dev/null 2>&1").c_str()), 0);
    // The bare fingerprint must fail, or the token would not bind the algorithm, key and
    // signature.
    EXPECT_NE(std::system((verify + fileHash + " >/dev/null 2>&1").c_str()), 0);
    std::string otherDigest = imprint;
    // Changes one hex digit, so openssl gets a well-formed digest that differs from the stamped
    // one.
    otherDigest[0] = otherDigest[0] == '0' ? '1' : '0';
    EXPECT_NE(std::system((verify + otherDigest + " >/dev/null 2>&1").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, AnchoringRoundTripTest, ::testing::Values("/anchor", "/anchor-full"),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the paths with their '/' and '-' cannot serve as they
                             // are.
                             return std::string(info.param) == "/anchor" ? "ProofOnly" : "FullArchive";
                         });

} // namespace QV_UNIT_ID
} // namespace
