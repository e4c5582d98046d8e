#include "../anchored_archive_fixture.h"
#include "await_task.h"
#include "errors/format_error.h"
#include "network/http_error.h"

#include <functional>

using quorvantis::framework::FormatError;
using quorvantis::framework::HttpError;
using quorvantis::notarisation::AnchoringType;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::ArchiveDownload;
using quorvantis::proofs::ProofArchiveSource;
using quorvantis::testing::awaitTask;
using quorvantis::testing::runTask;
using namespace std::chrono_literals;

namespace {
namespace QV_UNIT_ID {

const QByteArray kArchive = QByteArray("QRAR archive bytes of the fixture ").repeated(64);
// Content of its own, so its fingerprint, and with it its cache file, differs from kArchive's.
const QByteArray kOtherArchive = QByteArray("another proof's archive ").repeated(64);

class ProofArchiveSourceTest : public quorvantis::testing::AnchoredArchiveFixture {
public:
    // Public, because the arrange lambdas of the cases are not members and reach the fixture only
    // from outside.
    void fault(const nlohmann::json& value) { addFault(value); }

protected:
    ArchiveDownload fromVault(const QString& fileHash, std::optional<QString> appCheck,
                              std::chrono::milliseconds timeout = 15s) {
        // Fetched before the download starts, so the timeout below does not have to cover it.
        const QString idToken = runTask(auth.idToken(false));
        return awaitTask(makeSource()->downloadFromVault(fileHash, idToken, std::move(appCheck), timeout));
    }
    std::vector<quorvantis::backend::RequestLog::Entry> requestsTo(const std::string& path) const {
        return backend.server->requests().to(path);
    }
};

TEST_F(ProofArchiveSourceTest, TheVaultGivesAProofOnlyArchiveToItsOwnerWithTheTokensAsHeaders) {
    const NotarisationRecord proof = anchor(kArchive, AnchoringType::proofOnly);
    const std::string path = "/vault/download/" + proof.fileHash.toStdString();

    const ArchiveDownload withToken = fromVault(proof.fileHash, QStringLiteral("app-check-value"));
    EXPECT_EQ(withToken.statusCode, 200);
    EXPECT_EQ(withToken.archive, std::optional(kArchive));
    EXPECT_TRUE(ProofArchiveSource::matchesFileHash(*withToken.archive, proof.fileHash));
    // One request means no silent retry, and it makes the [0] lookups below valid.
    ASSERT_EQ(requestsTo(path).size(), 1u);
    // The log keeps a fingerprint of the Authorization header in place of its value, so the
    // expected header goes through the same function. The app check header is compared as plain
    // text.
    EXPECT_EQ(
        requestsTo(path)[0].header("Authorization"),
        quorvantis::backend::RequestLog::fingerprint("Bearer " + runTask(auth.idToken(false)).toStdString()));
    EXPECT_EQ(requestsTo(path)[0].header("X-Firebase-AppCheck"), "app-check-value");

    // Sent empty; the stand-in's parser keeps no empty header, so only the answer can be checked.
    const ArchiveDownload withoutToken = fromVault(proof.fileHash, std::nullopt);
    EXPECT_EQ(withoutToken.statusCode, 200);
    EXPECT_EQ(withoutToken.archive, std::optional(kArchive));
}

// What a remote source answers besides a good archive: the status comes back with the body, the caller
// decides; a reply without an archive or no reply at all fails.
struct RemoteCase {
    const char* name;
    // Runs after the proof is anchored and before the download, so a fault meets a proof that
    // exists.
    std::function<void(ProofArchiveSourceTest&, const NotarisationRecord& proofOnly)> arrange;
    bool fromGateway;
    // The status returned, or 0 when the download fails with the error below.
    int status;
    // Must be set when status is 0, the one case in which it is called; it receives a non-null
    // error.
    std::function<void(const std::exception_ptr&)> failure = {};
    // Short only where the stand-in stalls far longer, so no reply can come in time however loaded.
    std::chrono::milliseconds timeout = 15s;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump its bytes.
void PrintTo(const RemoteCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoteSourceOutcomes : public ProofArchiveSourceTest,
                             public ::testing::WithParamInterface<RemoteCase> {};

// Catches HttpError only: any other error type leaves the lambda and fails the test as an
// unexpected exception.
const auto isTimeout = [](const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::timeout) << e.message().toStdString();
    }
};
const auto isFormatError = [](const std::exception_ptr& error) {
    EXPECT_THROW(std::rethrow_exception(error), FormatError);
};

TEST_P(RemoteSourceOutcomes, TheStatusOrTheFailureReachesTheCaller) {
    const RemoteCase& c = GetParam();
    const NotarisationRecord proof = anchor(kArchive, AnchoringType::proofOnly);
    c.arrange(*this, proof);
    // Outside the try block, so a failure to get the token is not taken for the failure a case
    // expects.
    const QString idToken = runTask(auth.idToken(false));
    std::optional<ArchiveDownload> got;
    std::exception_ptr error;
    try {
        got = c.fromGateway ? awaitTask(makeSource()->downloadFromGateway(*proof.txid, c.timeout))
                            : awaitTask(makeSource()->downloadFromVault(proof.fileHash, idToken, std::nullopt,
                                                                        c.timeout));
    } catch (...) {
        error = std::current_exception();
    }
    if (c.status == 0) {
        // Without an error, got holds a result, so the message can read its status.
        ASSERT_TRUE(error) << "status " << got->statusCode;
        c.failure(error);
        return;
    }
    ASSERT_FALSE(error);
    EXPECT_EQ(got->statusCode, c.status);
    EXPECT_EQ(got->archive, std::nullopt);
    EXPECT_FALSE(got->body.isEmpty()) << "the body is there for the caller's log";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteSourceOutcomes,
    ::testing::Values(RemoteCase{"vault404",
                                 [](auto& t, auto&) {
                                     t.fault({{"path", "/vault/download/"}, {"status", 404}});
                                 },
                                 false, 404},
                      RemoteCase{"vaultStalls",
                                 [](auto& t, auto&) {
                                     // The stall is ten times the 300 ms timeout of this case, so
                                     // the timeout ends the download first.
                                     t.fault({{"path", "/vault/download/"}, {"delayMs", 3000}});
                                 },
                                 false, 0, isTimeout, 300ms},
                      RemoteCase{"vaultNotJson",
                                 [](auto& t, auto&) {
                                     t.fault({{"path", "/vault/download/"}, {"malformed", true}});
                                 },
                                 false, 0, isFormatError},
                      RemoteCase{"gateway404",
                                 [](auto& t, auto&) {
                                     t.fault({{"path", "/ledger/raw/"}, {"status", 404}});
                                 },
                                 true, 404},
                      RemoteCase{"gatewayStalls",
                                 [](auto& t, auto&) {
                                     t.fault({{"path", "/ledger/raw/"}, {"delayMs", 3000}});
                                 },
                                 true, 0, isTimeout, 300ms},
                      // A proof-only transaction carries no archive.
                      RemoteCase{"gatewayOfAProofOnlyProof", [](auto&, auto&) {}, true, 0, isFormatError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProofArchiveSourceTest, TheGatewayGivesAFullArchiveFromTheLedgerTransaction) {
    const NotarisationRecord proof = anchor(kArchive, AnchoringType::fullArchive);
    // Without the cached copy the bytes must come from the transaction.
    removeCache(proof.fileHash);
    const ArchiveDownload got = awaitTask(makeSource()->downloadFromGateway(*proof.txid, 20s));
    EXPECT_EQ(got.statusCode, 200);
    EXPECT_EQ(got.archive, std::optional(kArchive));
    const auto requests = requestsTo("/ledger/raw/" + proof.txid->toStdString());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].hasHeader("Authorization")) << "no extra headers";
    EXPECT_FALSE(requests[0].hasHeader("X-Firebase-AppCheck"));
}

TEST_F(ProofArchiveSourceTest, TheCacheIsReadByFingerprintOnly) {
    const NotarisationRecord draft = draftOf(kOtherArchive, AnchoringType::fullArchive);
    const auto source = makeSource();
    EXPECT_EQ(source->cachePath(draft.fileHash), cachePath(draft.fileHash));
    // Making the draft leaves its archive in the cache, so it can be read without a download.
    EXPECT_EQ(source->readCache(draft.fileHash), std::optional(kOtherArchive));
    removeCache(draft.fileHash);
    EXPECT_EQ(source->readCache(draft.fileHash), std::nullopt);

    // Only a fingerprint names a file or an address.
    for (const QString& hash : {QStringLiteral("../x"), draft.fileHash.toUpper(), draft.fileHash.left(63),
                                QString(), draft.fileHash + QStringLiteral("/..")}) {
        // A fingerprint is 64 lowercase hex digits. Of these texts one is uppercase, one has 63
        // digits, one is empty and two contain path parts; each is refused before it can become
        // part of a file name or an address.
        SCOPED_TRACE(hash.toStdString());
        EXPECT_THROW(source->readCache(hash), FormatError);
        EXPECT_THROW(source->vaultAddress(hash), FormatError);
    }
}

TEST(ProofArchiveSourceDigest, OnlyBytesWhoseSha256IsTheFingerprintMatch) {
    // SHA-256 of "abc" (FIPS 180-2 example).
    const QString abc = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(ProofArchiveSource::matchesFileHash("abc", abc));
    EXPECT_FALSE(ProofArchiveSource::matchesFileHash("abd", abc));
    // The comparison is case-sensitive: the right digest in capitals is still refused, in line
    // with the lowercase rule for cache names.
    EXPECT_FALSE(ProofArchiveSource::matchesFileHash("abc", abc.toUpper()));
    EXPECT_FALSE(ProofArchiveSource::matchesFileHash("", abc));
}

// archiveOfReply takes fileBytesB64 from the outermost object only, whatever its position among
// the members, and decodes the text after JSON escapes are resolved.
TEST(ProofArchiveSourceReply, TheArchiveOfAReplyIsItsStrictBase64) {
    const std::pair<const char*, QByteArray> read[] = {
        {R"({"fileBytesB64":"UVJBUg==","fileHash":"x"})", "QRAR"},
        {"{ \"fileHash\" : \"x\" ,\n\t\"fileBytesB64\" :\r\n \"UVJBUg==\" }", "QRAR"},
        // An escaped "/" is read as "/".
        {R"({"fileBytesB64":"UVJ\/"})", "QR\x7f"},
        // Look-alikes inside strings, as an escaped name and in an inner object are other members.
        {R"({"note":"\"fileBytesB64\":\"AAAA\"","fileBytesB64":"UVJBUg=="})", "QRAR"},
        {R"({"\"fileBytesB64":"AAAA","fileBytesB64":"UVJBUg=="})", "QRAR"},
        {R"({"inner":{"fileBytesB64":"AAAA"},"list":["fileBytesB64"],"fileBytesB64":"UVJBUg=="})", "QRAR"},
        {R"({"a":"x\\","fileBytesB64":"UVJBUg=="})", "QRAR"},
        // Of a repeated member the last counts, as for any JSON reader here.
        {R"({"fileBytesB64":"AAAA","fileBytesB64":"UVJBUg=="})", "QRAR"},
    };
    for (const auto& [body, archive] : read) {
        SCOPED_TRACE(body);
        // In the row with the escaped slash, the digits U, V, J and / have the values 20, 21, 9
        // and 63; their 24 bits split into the bytes 51, 52 and 7f in hex, which is the expected
        // archive.
        EXPECT_EQ(ProofArchiveSource::archiveOfReply(body), archive);
    }
    for (const char* body :
         {R"({"fileBytesB64":null})", R"({"fileHash":"x"})", R"(["UVJBUg=="])", "not json",
          R"({"fileBytesB64":"UVJBUg"})", R"({"fileBytesB64":"UVJ BUg=="})", R"({"fileBytesB64":42})",
          R"({"inner":{"fileBytesB64":"UVJBUg=="}})", R"({"fileBytesB64":"UVJBUg=="} x)",
          R"({"fileBytesB64":"UVJBUg==")", R"({"fileBytesB64":"UVJBUg==","fileBytesB64":null})",
          R"([{"fileBytesB64":"UVJBUg=="}])"}) {
        SCOPED_TRACE(body);
        // Valid JSON is not enough: a number, null, or Base64 without its padding or with a space
        // is refused. When a text is followed by null under the same name, the null counts, so
        // there is no archive. The reply must also end with its object, which rules out trailing
        // text.
        EXPECT_THROW(ProofArchiveSource::archiveOfReply(body), FormatError);
    }
}

} // namespace QV_UNIT_ID
} // namespace
