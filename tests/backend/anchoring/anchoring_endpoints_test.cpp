/*
 * Runs a backend over HTTP and checks what it does when an archive is anchored: what lands on the
 * ledger, what stays in the vault, what is charged and how the proof gets its timestamp. The tests
 * build a signed proof, send it to `/anchor` or `/anchor-full`, then read the result back through
 * the ledger, vault and status routes. The `/control` routes set balances, quotas, delays and
 * failures, so they must be called before the request they are meant to affect. Expected balances
 * count down from ten credits, except where a test sets its own. The last test starts the backend
 * twice on one directory to check what is kept.
 */
#include "anchoring/ledger_store.h"
#include "anchoring_fixture.h"

#include <chrono>
#include <filesystem>
#include <random>

using quorvantis::backend::LedgerStore;
using quorvantis::backend::StandardBase64;
using quorvantis::testing::AnchoringFixture;
using quorvantis::testing::BackendClient;
using quorvantis::testing::proofImprintHex;
using quorvantis::testing::SignedProof;
using quorvantis::testing::tokenImprintHex;
namespace identity = quorvantis::identity;

namespace {
namespace QV_UNIT_ID {

// Adds the two reads that tests use to look behind a reply: the balance left after it, and the
// exact bytes stored under its transaction id.
class AnchoringEndpointsTest : public AnchoringFixture {
protected:
    // Goes through a control route keyed by the account's `localId`, so reading the balance needs
    // no bearer token and changes nothing that is being measured.
    std::int64_t credits(const nlohmann::json& user) {
        return backend.get("/control/credits/" + user["localId"].get<std::string>()).body["credits"];
    }
    // Gives the body untouched, because callers compare bytes and recompute the id from them;
    // parsing and dumping again could hide a difference. The status is not looked at, so an error
    // reply's body comes back too. A request that got no reply gives an empty string rather than a
    // null dereference.
    std::string raw(const std::string& txid) {
        const auto result = backend.client->Get(("/ledger/raw/" + txid).c_str());
        return result ? result->body : std::string();
    }
};

TEST_F(AnchoringEndpointsTest, ProofOnlyKeepsTheArchiveInTheVaultAndOnlyTheProofOnTheLedger) {
    const auto signedProof = proof("archive chiffrée de démonstration");
    const auto reply = post("/anchor", signedProof.body(), anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    // The order of the members is compared as well as their names, which is why the reply is read
    // as ordered JSON.
    EXPECT_EQ(keysOf(ordered(reply)),
              (std::vector<std::string>{"txid", "tsSignatureB64", "tsCertificatePdfB64", "timestampedAt",
                                        "timestampStatus", "tsaProvider"}));
    EXPECT_EQ(reply.body["timestampStatus"], "ok");
    EXPECT_EQ(reply.body["tsaProvider"], "Quorvantis Local TSA");
    const std::string txid = reply.body["txid"];
    EXPECT_TRUE(LedgerStore::isTxid(txid)) << txid;

    const std::string document = raw(txid);
    // The id is derived from the document, so recomputing it from the bytes read back must give
    // the id in the reply. A change of spacing or member order in the stored text would break this
    // equality.
    EXPECT_EQ(LedgerStore::txidOf(document), txid);
    // The archive is absent here, and the ledger spells the member `pqc_algorithm` where the
    // request says `pqcAlgorithm`. Ordered JSON keeps this order through `dump()`, so the
    // comparison below is byte for byte.
    const nlohmann::ordered_json expected = {{"fileHash", signedProof.fileHash},
                                             {"signature", signedProof.signature},
                                             {"publicKey", signedProof.publicKey},
                                             {"pqc_algorithm", "ML-DSA-87"}};
    EXPECT_EQ(document, expected.dump());
    const auto byId = backend.client->Get(("/ledger/" + txid).c_str());
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->body, document);

    // The vault is addressed by fingerprint, not by transaction id, and needs the owner's token.
    const auto download = get("/vault/download/" + signedProof.fileHash, anna);
    ASSERT_EQ(download.status, 200);
    EXPECT_EQ(StandardBase64::decode(download.body["fileBytesB64"].get<std::string>()), signedProof.archive);
    // One anchoring of a small archive costs one credit: 10 - 1 = 9.
    EXPECT_EQ(credits(anna), 9);
}

TEST_F(AnchoringEndpointsTest, FullArchiveCarriesTheArchiveInTheLedgerTransaction) {
    const auto signedProof = proof("archive complète");
    const auto reply = post("/anchor-full", signedProof.body(), anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    // Parsed as ordered JSON so that the next check sees the members as stored, with the archive
    // ahead of the four proof members.
    const auto document = nlohmann::ordered_json::parse(raw(reply.body["txid"]));
    EXPECT_EQ(keysOf(document), (std::vector<std::string>{"fileBytesB64", "fileHash", "signature",
                                                          "publicKey", "pqc_algorithm"}));
    EXPECT_EQ(StandardBase64::decode(document["fileBytesB64"].get<std::string>()), signedProof.archive);
    // The full mode adds the archive to the ledger without taking it out of the vault.
    EXPECT_EQ(get("/vault/download/" + signedProof.fileHash, anna).status, 200);
}

TEST_F(AnchoringEndpointsTest, RefusesRequestsThatDoNotProveWhatTheyClaim) {
    const auto good = proof("archive honnête");
    const auto other = proof("autre archive");
    identity::MlDsa87Engine engine;
    // Each case spoils one member of a body that would otherwise be accepted, so a 400 can only
    // come from that change. A new case should keep to a single change for the same reason.
    struct Case {
        const char* name;
        std::function<void(nlohmann::ordered_json&)> change;
    };
    const Case cases[] = {
        {"signature of another fingerprint",
         [&](auto& body) {
             // A well-formed signature, but made for the other archive: only verifying it against
             // this fingerprint can tell.
             body["signature"] = other.signature;
         }},
        {"signature damaged",
         [&](auto& body) {
             // Overwrites hex digits 10 and 11, which are byte 5 of the signature, so its length
             // and its hex form stay valid and the refusal has to come from the verification.
             body["signature"] = std::string(good.signature).replace(10, 2, "00");
         }},
        {"signature not hex",
         [](auto& body) {
             body["signature"] = "zz";
         }},
        {"public key of another signer",
         [&](auto& body) {
             // A well-formed ML-DSA-87 key from a fixed seed of 32 bytes, so the refusal comes
             // from the mismatch with the signature and not from the key's form.
             body["publicKey"] =
                 identity::bytesToHex(engine.mlDsa87KeyGen(std::vector<std::uint8_t>(32, 9)).publicKey);
         }},
        {"unknown algorithm",
         [](auto& body) {
             body["pqcAlgorithm"] = "RSA-2048";
         }},
        {"older algorithm for an ML-DSA-87 signature",
         [](auto& body) {
             // Leaving the member out must not be read as ML-DSA-87; the signature is good, yet
             // the request is refused because the algorithm was not named.
             body.erase("pqcAlgorithm");
         }},
        {"fingerprint of another archive",
         [&](auto& body) {
             // Archive and fingerprint are each well formed but do not belong together.
             body["fileHash"] = other.fileHash;
         }},
        {"fingerprint in upper case",
         [&](auto& body) {
             // Upper case spells the same digest, yet it is refused, so one archive has a single
             // spelling of its fingerprint in the paths and records keyed by it.
             std::string upper = good.fileHash;
             std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
             body["fileHash"] = upper;
         }},
        {"fingerprint too short",
         [&](auto& body) {
             // Drops one byte's worth of digits, leaving 62 of 64.
             body["fileHash"] = good.fileHash.substr(2);
         }},
        {"archive not base64",
         [](auto& body) {
             body["fileBytesB64"] = "pas du base64!";
         }},
        {"archive missing",
         [](auto& body) {
             body.erase("fileBytesB64");
         }},
        {"signature a number",
         [](auto& body) {
             // A member of the wrong JSON type must end in a 400 like the others, not in a server
             // error.
             body["signature"] = 42;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case, so that changes do not pile up from one case to the next.
        auto body = good.body();
        c.change(body);
        const auto reply = post("/anchor", body, anna);
        EXPECT_EQ(reply.status, 400) << reply.raw;
        EXPECT_TRUE(reply.body["error"].is_string());
    }
    // The refusals cost nothing, and the 404 below shows that they recorded no anchoring either.
    // The last three requests separate the reasons: a good proof without a token or with a made-up
    // one gets 401, while a signed-in user sending an array instead of an object gets 400.
    EXPECT_EQ(credits(anna), 10);
    EXPECT_EQ(get("/timestamp-status/" + good.fileHash, anna).status, 404);
    EXPECT_EQ(backend.post("/anchor", good.body()).status, 401);
    EXPECT_EQ(post("/anchor", good.body(), {{"idToken", "forged.token.here"}}).status, 401);
    EXPECT_EQ(post("/anchor-full", nlohmann::ordered_json::array(), anna).status, 400);
}

// Bodies as they come on the wire, each refused with the reason it was refused for before the archive
// was read in place.
TEST_F(AnchoringEndpointsTest, RefusesBodiesThatAreNotWhatTheyShouldBeAsTheyCome) {
    // The three 0xFF bytes put slashes in the base64, needed by the escape check at the end, and
    // the 19 bytes of the text leave one over after six groups of three, which gives the `==` that
    // the padding cases cut.
    const auto good = proof("archive \xff\xff\xff de test");
    const std::string sent = good.body().dump();
    const std::string archiveB64 = StandardBase64::encode(good.archive);
    // Without padding, `find('=')` below would find nothing and the case "without its padding"
    // would send the whole, valid archive.
    ASSERT_EQ(archiveB64.back(), '=');
    // Cutting by this length works only while the archive is the first member of the dumped body.
    // What is left in `afterArchive` starts with the quote that closes the archive's string.
    const std::string opening = R"({"fileBytesB64":")";
    const std::string afterArchive = sent.substr(opening.size() + archiveB64.size());
    // Splices text into the body as it is, with no JSON escaping, so a case can send bytes that a
    // JSON library would never write.
    const auto withArchive = [&](const std::string& text) {
        return opening + text + afterArchive;
    };
    // Takes off the closing brace, adds members after the existing ones and closes the object
    // again; the added text must bring its own leading comma.
    const auto withTail = [&](const std::string& members) {
        return sent.substr(0, sent.size() - 1) + members + "}";
    };
    const std::string badArchive = "Archive invalide : base64 standard attendu.";
    const std::string badBody = "Requête invalide.";
    const std::string notTheArchive = "L'empreinte ne correspond pas à l'archive.";
    // The expected reason separates three stages: the body is not acceptable JSON, the archive is
    // not base64, or both are well formed but do not match. An escaped line break is valid JSON
    // and so fails as base64, while a raw 0x01 byte fails as JSON. The number and null cases use
    // `substr(1)` to drop the closing quote. For repeated members the last one counts: `Zm9v`
    // decodes to "foo" and 64 times `a` is a well-formed fingerprint, so both reach the
    // comparison.
    const struct {
        const char* name;
        std::string text;
        const std::string& error;
    } cases[] = {
        {"archive with a character base64 never has", withArchive("*" + archiveB64.substr(1)), badArchive},
        {"archive truncated", withArchive(archiveB64.substr(0, archiveB64.size() - 1)), badArchive},
        {"archive without its padding", withArchive(archiveB64.substr(0, archiveB64.find('='))), badArchive},
        {"archive padded twice", withArchive(archiveB64 + "===="), badArchive},
        {"padding inside the archive", withArchive("Zg==" + archiveB64), badArchive},
        {"archive with a line break escaped",
         withArchive(archiveB64.substr(0, 8) + "\\n" + archiveB64.substr(8)), badArchive},
        {"archive a number", R"({"fileBytesB64":42)" + afterArchive.substr(1), badArchive},
        {"archive null", R"({"fileBytesB64":null)" + afterArchive.substr(1), badArchive},
        {"a later archive member takes the first one's place", withTail(R"(,"fileBytesB64":"Zm9v")"),
         notTheArchive},
        {"a later fingerprint takes the first one's place",
         withTail(R"(,"fileHash":")" + std::string(64, 'a') + "\""), notTheArchive},
        {"deeper than the limit", withTail(R"(,"pcap":)" + std::string(200, '[') + std::string(200, ']')),
         badBody},
        {"body truncated in the archive", sent.substr(0, opening.size() + 10), badBody},
        {"body truncated after the archive", sent.substr(0, sent.size() - 1), badBody},
        {"control character in the archive",
         withArchive(archiveB64.substr(0, 4) + "\x01" + archiveB64.substr(4)), badBody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent through the HTTP client directly, because the text must go out unchanged and some
        // of it cannot be held as a JSON value.
        const auto result = backend.client->Post("/anchor", BackendClient::bearer(anna["idToken"]), c.text,
                                                 "application/json");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << result->body;
        // Parsing without exceptions keeps a malformed reply from throwing out of the test before
        // the remaining cases have run.
        EXPECT_EQ(nlohmann::json::parse(result->body, nullptr, false).value("error", ""), c.error);
    }
    EXPECT_EQ(credits(anna), 10);
    // The JSON escape of "/" is still the archive.
    std::string escaped = archiveB64;
    ASSERT_NE(escaped.find('/'), std::string::npos) << "the archive's base64 should hold a solidus";
    // Only the first slash is escaped, so the reader must handle an escaped and a plain one in the
    // same string: `ZSD///8g` is sent as `ZSD\///8g`.
    escaped.replace(escaped.find('/'), 1, "\\/");
    const auto result = backend.client->Post("/anchor", BackendClient::bearer(anna["idToken"]),
                                             withArchive(escaped), "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << result->body;
}

TEST_F(AnchoringEndpointsTest, VaultAndTimestampStatusAnswerOnlyTheOwner) {
    const auto signedProof = proof("archive d'Anna");
    ASSERT_EQ(post("/anchor", signedProof.body(), anna).status, 200);
    // Another account gets 404, the same answer as for a fingerprint that was never anchored, so
    // the reply does not reveal that the archive exists. Without a token the answer is 401.
    EXPECT_EQ(get("/vault/download/" + signedProof.fileHash, ben).status, 404);
    EXPECT_EQ(get("/timestamp-status/" + signedProof.fileHash, ben).status, 404);
    EXPECT_EQ(backend.get("/vault/download/" + signedProof.fileHash).status, 401);
    // Three ways to miss the form of 64 lower-case hex digits: `%2e%2e` decodes to two dots and
    // makes 64 characters with the 62 letters, the second is one digit short, and the third has
    // the right length but no hex digit. They get 400, not the 404 of a well-formed but unknown
    // fingerprint.
    for (const std::string& bad :
         {"%2e%2e" + std::string(62, 'a'), signedProof.fileHash.substr(1), std::string(64, 'G')}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(get("/vault/download/" + bad, anna).status, 400);
        EXPECT_EQ(get("/timestamp-status/" + bad, anna).status, 400);
    }
}

TEST_F(AnchoringEndpointsTest, SendingAProofAgainGivesTheSameTransactionWithoutASecondCharge) {
    const auto signedProof = proof("brouillon renvoyé");
    const auto first = post("/anchor", signedProof.body(), anna);
    const auto second = post("/anchor", signedProof.body(), anna);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(second.status, 200);
    // Sending again is how a client recovers from an uncertain outcome, so the repeat must return
    // the first transaction and the first token instead of making new ones.
    EXPECT_EQ(second.body["txid"], first.body["txid"]);
    EXPECT_EQ(second.body["tsSignatureB64"], first.body["tsSignatureB64"]);
    EXPECT_EQ(credits(anna), 9);
    // The same fingerprint in the other mode is a conflict, not a repeat: the transaction already
    // made does not hold the archive.
    EXPECT_EQ(post("/anchor-full", signedProof.body(), anna).status, 409);
}

TEST_F(AnchoringEndpointsTest, ShortBalanceAndRefusingLedgerChargeNothing) {
    const auto signedProof = proof("archive sans crédit");
    backend.put("/control/credits", {{"uid", anna["localId"]}, {"credits", 0}});
    EXPECT_EQ(post("/anchor", signedProof.body(), anna).status, 402);
    backend.put("/control/credits", {{"uid", anna["localId"]}, {"credits", 3}});

    // Makes one anchoring fail with 503; the same proof sent again further down then goes through
    // without the setting being changed back.
    backend.put("/control/anchoring", {{"failures", 1}, {"status", 503}});
    const auto refused = post("/anchor-full", signedProof.body(), anna);
    EXPECT_EQ(refused.status, 503);
    EXPECT_TRUE(refused.body["message"].is_string());
    // The refused attempt must leave neither a charge nor an archive in the vault. Otherwise the
    // retry below would not end at 3 - 1 = 2 credits.
    EXPECT_EQ(credits(anna), 3);
    EXPECT_EQ(get("/vault/download/" + signedProof.fileHash, anna).status, 404);

    EXPECT_EQ(post("/anchor-full", signedProof.body(), anna).status, 200);
    EXPECT_EQ(credits(anna), 2);
}

// The client shows the cost of the picked files' bytes and declares them; the archive is a little larger
// (headers, names, metadata, the format's header and tag), so the charge and the quota go by the declared
// size, and a size declared far smaller than the archive is refused.
TEST_F(AnchoringEndpointsTest, TheDeclaredFileSizeIsWhatIsChargedAndCountedAgainstTheQuota) {
    // 30 MiB is 31457280 bytes; one byte more starts a second credit, so the balance below goes
    // from 5 to 3 although the archive sent is tiny.
    constexpr std::size_t k30MiB = std::size_t{30} * 1024 * 1024;
    // Takes the size as JSON rather than as an integer, so the refused cases can send a text, a
    // fraction or a negative number.
    const auto declaring = [](const SignedProof& signedProof, const nlohmann::ordered_json& size) {
        nlohmann::ordered_json body = signedProof.body();
        body["fileSize"] = size;
        return body;
    };
    backend.put("/control/credits", {{"uid", anna["localId"]}, {"credits", 5}});

    // Files that deflate well: a small archive for 30 MiB and a byte of files, which cost two credits.
    ASSERT_EQ(post("/anchor", declaring(proof("bien compressé"), k30MiB + 1), anna).status, 200);
    EXPECT_EQ(credits(anna), 3);

    // The declared 5000 bytes meet the limit exactly and pass, while the 5100 bytes of the archive
    // would exceed it. Success here shows which of the two sizes is counted.
    backend.put("/control/billing", {{"uid", anna["localId"]}, {"storageLimitBytes", 5000}});
    const auto fillingTheQuota = proof(std::string(5100, 'q'));
    ASSERT_EQ(post("/anchor-full", declaring(fillingTheQuota, 5000), anna).status, 200);
    EXPECT_EQ(credits(anna), 2);

    // The first case declares 1024 bytes for an archive of 3145728. The last declares 2^63, one
    // more than a signed 64-bit integer can hold, so it must be refused rather than wrap to a
    // negative size. Each case has an archive of its own, so none is taken for a proof already
    // anchored.
    const struct {
        const char* name;
        std::string archive;
        nlohmann::ordered_json size;
    } refused[] = {
        {"far smaller than the archive", std::string(3 << 20, 'a'), 1024},
        {"negative", "négatif", -1},
        {"a text", "texte", "12"},
        {"a fraction", "fraction", 1.5},
        {"beyond any archive", "démesuré", std::uint64_t{1} << 63},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto reply = post("/anchor", declaring(proof(c.archive), c.size), anna);
        EXPECT_EQ(reply.status, 400);
        EXPECT_TRUE(reply.body["message"].is_string());
    }
    EXPECT_EQ(credits(anna), 2);
}

TEST_F(AnchoringEndpointsTest, SlowLedgerDelaysTheReplyOnly) {
    backend.put("/control/anchoring", {{"delayMs", 300}});
    // A steady clock is not moved by changes to the system time. Only the lower bound is checked,
    // so a slow machine cannot fail the test.
    const auto started = std::chrono::steady_clock::now();
    const auto reply = post("/anchor", proof("archive lente").body(), anna);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(reply.status, 200);
}

TEST_F(AnchoringEndpointsTest, RepliesCarryTheSetAssuranceValuesAsTheyAre) {
    backend.put("/control/anchoring", {{"assuranceLevel", "N2"}, {"hardwareSecurityLevel", 7}});
    const auto reply = post("/anchor", proof("archive assurée").body(), anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    EXPECT_EQ(reply.body["assuranceLevel"], "N2");
    EXPECT_EQ(reply.body["hardwareSecurityLevel"], 7);

    // An empty object puts the settings back: the PUT replaces them instead of merging. The
    // members are then left out of the reply, not sent as null.
    backend.put("/control/anchoring", nlohmann::json::object());
    const auto plain = post("/anchor", proof("archive ordinaire").body(), anna);
    EXPECT_FALSE(plain.body.contains("assuranceLevel"));
    EXPECT_FALSE(plain.body.contains("hardwareSecurityLevel"));
}

TEST_F(AnchoringEndpointsTest, AnAnchoringWhoseReplyIsLostStandsAndIsGivenAgain) {
    const auto signedProof = proof("archive dont la réponse se perd");
    backend.put("/control/anchoring", {{"dropAfterAnchoring", 1}});
    // The ledger transaction and the charge are done before the reply is dropped, so the client
    // sees a failure while the balance is already 9.
    const auto lost = post("/anchor", signedProof.body(), anna);
    EXPECT_NE(lost.status, 200);
    EXPECT_EQ(credits(anna), 9);

    // The same proof is recognised as anchored, so the client gets its transaction id after all
    // and pays nothing more.
    const auto again = post("/anchor", signedProof.body(), anna);
    ASSERT_EQ(again.status, 200) << again.raw;
    EXPECT_NE(raw(again.body["txid"]).find(signedProof.fileHash), std::string::npos);
    EXPECT_EQ(credits(anna), 9);
    EXPECT_EQ(backend.put("/control/anchoring", {{"dropAfterAnchoring", -1}}).status, 400);
}

TEST_F(AnchoringEndpointsTest, DelayedAuthorityGivesPendingThenAnAddendumOnCatchUp) {
    const auto signedProof = proof("archive horodatée plus tard");
    backend.put("/control/timestamp-authority", {{"mode", "delayed"}, {"delaySeconds", 120}});
    const auto reply = post("/anchor", signedProof.body(), anna);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["timestampStatus"], "pending");
    EXPECT_FALSE(reply.body.contains("tsSignatureB64"));
    const std::string status = "/timestamp-status/" + signedProof.fileHash;
    EXPECT_EQ(get(status, anna).body["timestampStatus"], "pending");

    // Moves the server's own clock, so nothing really waits; 121 seconds is just past the delay of
    // 120.
    backend.server->clock().advance(121);
    // The status request itself fetches the token that is now due and writes it to the ledger.
    const auto caughtUp = get(status, anna);
    ASSERT_EQ(caughtUp.status, 200);
    EXPECT_EQ(keysOf(ordered(caughtUp)),
              (std::vector<std::string>{"timestampStatus", "tsSignatureB64", "timestampedAt", "tsaProvider",
                                        "timestampAddendumTxid"}));
    EXPECT_EQ(caughtUp.body["timestampStatus"], "ok");
    const std::string addendum = caughtUp.body["timestampAddendumTxid"];
    ASSERT_TRUE(LedgerStore::isTxid(addendum));
    // The first transaction cannot be changed, since its id depends on its content, so the token
    // goes into a second one that points back to the first by `txid`.
    EXPECT_NE(addendum, reply.body["txid"]);
    const auto document = nlohmann::json::parse(raw(addendum));
    EXPECT_EQ(document["txid"], reply.body["txid"]);
    EXPECT_EQ(document["fileHash"], signedProof.fileHash);
    EXPECT_EQ(document["tsSignatureB64"], caughtUp.body["tsSignatureB64"]);
    // Asking again returns the same addendum; a status request after the catch-up must not write
    // another.
    EXPECT_EQ(get(status, anna).body["timestampAddendumTxid"], addendum);
    // The token obtained later stamps the proof as it was anchored, read back from its ledger transaction.
    EXPECT_EQ(
        tokenImprintHex(StandardBase64::decode(caughtUp.body["tsSignatureB64"].get<std::string>())
                            .value_or(std::string())),
        proofImprintHex(signedProof.fileHash, "ML-DSA-87", signedProof.publicKey, signedProof.signature));
}

TEST_F(AnchoringEndpointsTest, FailingAuthorityIsAskedAgainAtTheNextStatusRequest) {
    const auto signedProof = proof("archive sans horodatage");
    backend.put("/control/timestamp-authority", {{"mode", "failing"}});
    const auto reply = post("/anchor-full", signedProof.body(), anna);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["timestampStatus"], "failed");
    const std::string status = "/timestamp-status/" + signedProof.fileHash;
    // With the authority still failing, the request reports the failure and the anchoring stands.
    // Once the mode is normal, the next request succeeds with no need to advance the clock or send
    // the proof again.
    EXPECT_EQ(get(status, anna).body["timestampStatus"], "failed");
    backend.put("/control/timestamp-authority", {{"mode", "normal"}});
    const auto caughtUp = get(status, anna);
    EXPECT_EQ(caughtUp.body["timestampStatus"], "ok");
    EXPECT_TRUE(caughtUp.body["timestampAddendumTxid"].is_string());
}

TEST_F(AnchoringEndpointsTest, CorruptedVaultDownloadNoLongerMatchesItsFingerprint) {
    const auto signedProof = proof("archive abîmée en route");
    ASSERT_EQ(post("/anchor", signedProof.body(), anna).status, 200);
    backend.post("/control/vault/corrupt-downloads", {{"count", 1}});
    const std::string path = "/vault/download/" + signedProof.fileHash;
    // Only one download is corrupted, so the order of the two reads matters: this one is damaged,
    // and the one at the end must match the archive again.
    const auto damaged = StandardBase64::decode(get(path, anna).body["fileBytesB64"].get<std::string>());
    ASSERT_TRUE(damaged);
    // The damage keeps the length and the base64 form, so only the fingerprint can reveal it to
    // the client.
    EXPECT_EQ(damaged->size(), signedProof.archive.size());
    EXPECT_NE(quorvantis::testing::sha256Hex(*damaged), signedProof.fileHash);
    EXPECT_EQ(StandardBase64::decode(get(path, anna).body["fileBytesB64"].get<std::string>()),
              signedProof.archive);
}

TEST_F(AnchoringEndpointsTest, GatewayInfoFollowsTheLedgerHeightAndChecksIds) {
    const auto before = backend.get("/ledger/info");
    ASSERT_EQ(before.status, 200);
    EXPECT_EQ(before.body["height"], 0);
    EXPECT_EQ(before.body["current"], LedgerStore::blockHash(0));
    // Blocks advance only on request here, so the height and the block hash derived from it can be
    // checked exactly.
    EXPECT_EQ(backend.post("/control/ledger/advance", {{"blocks", 5}}).body["height"], 5);
    const auto after = backend.get("/ledger/info");
    EXPECT_EQ(after.body["height"], 5);
    EXPECT_EQ(after.body["current"], LedgerStore::blockHash(5));
    EXPECT_NE(after.body["current"], before.body["current"]);

    // A public gateway is no part of the service API: its requests carry no App Check token to record.
    EXPECT_EQ(backend.get("/control/app-check/requests").body.size(), 0u);

    // A well-formed id of 43 characters that names no transaction gives 404; an id of the wrong
    // form gives 400 on both routes.
    EXPECT_EQ(backend.get("/ledger/raw/RBNvo1WzZ4oRRq0W9-hknpT7T8If536DEMBg9hyq_4o").status, 404);
    EXPECT_EQ(backend.get("/ledger/raw/not-an-id").status, 400);
    EXPECT_EQ(backend.get("/ledger/not-an-id").status, 400);
}

TEST_F(AnchoringEndpointsTest, ALargeTransactionIsStreamedAsItIsToAClientThatAcceptsCompression) {
    // Compressed whole, a client would wait for the first byte of a large archive as long as deflating took.
    const std::string txid(43, 'L');
    // Written straight into the ledger, with no proof or signature to prepare. The dump is 3145728
    // characters of archive, 64 of fingerprint and 33 of JSON around them, so the expected length
    // is 3145825.
    const nlohmann::ordered_json record = {{"fileBytesB64", std::string(3 << 20, 'Q')},
                                           {"fileHash", std::string(64, 'a')}};
    ASSERT_EQ(backend.put("/control/ledger/transactions/" + txid, record).status, 200);
    for (const std::string& path : {"/ledger/raw/" + txid, "/ledger/" + txid}) {
        SCOPED_TRACE(path);
        // The client offers compression, so a missing `Content-Encoding` shows that the server
        // chose not to use it.
        const auto reply = backend.client->Get(path.c_str(), {{"Accept-Encoding", "gzip, deflate"}});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_FALSE(reply->has_header("Content-Encoding"));
        EXPECT_EQ(reply->get_header_value("Content-Length"), std::to_string(record.dump().size()));
        EXPECT_EQ(reply->body, record.dump());
    }
}

TEST_F(AnchoringEndpointsTest, ALargeVaultArchiveIsStreamedAsTheDumpOfItsObject) {
    // Several megabytes, streamed from the kept text instead of a dump of it: the bytes must still be the
    // object's own dump, with no escape, no compression and the right length.
    std::string archive(3 << 20, '\0');
    for (std::size_t i = 0; i < archive.size(); ++i) {
        // Gives varied bytes that are the same on every run: index 1 gives 7919 >> 3 = 989, which
        // is 221 as a byte, and index 2 gives 1979, which is 187.
        archive[i] = static_cast<char>((i * 7919) >> 3);
    }
    const auto signedProof = proof(archive);
    ASSERT_EQ(post("/anchor", signedProof.body(), anna).status, 200);
    // 3145728 bytes are a multiple of three, so the base64 is 4194304 characters without padding;
    // with the 19 characters of JSON around it, the reply must be 4194323 bytes long.
    const std::string expected =
        nlohmann::ordered_json{{"fileBytesB64", StandardBase64::encode(signedProof.archive)}}.dump();
    const auto reply = backend.client->Get(("/vault/download/" + signedProof.fileHash).c_str(),
                                           {{"Authorization", "Bearer " + anna["idToken"].get<std::string>()},
                                            {"Accept-Encoding", "gzip, deflate"}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(reply->has_header("Content-Encoding"));
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(reply->get_header_value("Content-Length"), std::to_string(expected.size()));
    // Compared as a boolean so that a mismatch does not print megabytes of text into the test log.
    EXPECT_TRUE(reply->body == expected);
}

TEST_F(AnchoringEndpointsTest, TheFullArchiveDocumentAndTheVaultReplyAreTheseBytes) {
    const auto signedProof = proof("archive \xff\xff\xff de test");
    const auto reply = post("/anchor-full", signedProof.body(), anna);
    ASSERT_EQ(reply.status, 200) << reply.raw;
    // Written out literally, so a change in member order, spacing or escaping shows up even if the
    // encoder and the server change together. The 0xFF bytes fall across two groups of three,
    // giving `ZSD/` and `//8g`; the slashes stay unescaped, and the last byte alone gives `dA==`.
    EXPECT_EQ(raw(reply.body["txid"]), R"({"fileBytesB64":"YXJjaGl2ZSD///8gZGUgdGVzdA==","fileHash":")" +
                                           signedProof.fileHash + R"(","signature":")" +
                                           signedProof.signature + R"(","publicKey":")" +
                                           signedProof.publicKey + R"(","pqc_algorithm":"ML-DSA-87"})");
    EXPECT_EQ(get("/vault/download/" + signedProof.fileHash, anna).raw,
              R"({"fileBytesB64":"YXJjaGl2ZSD///8gZGUgdGVzdA=="})");
}

TEST(AnchoringPersistence, LedgerVaultAndAuthorityRootSurviveARestart) {
    // A random name keeps runs at the same time from sharing one store.
    const auto dir =
        std::filesystem::temp_directory_path() / ("qv-anchoring-" + std::to_string(std::random_device{}()));
    std::string txid;
    std::string root;
    std::string fileHash;
    {
        // The block ends this backend before the next one opens the same directory, so the second
        // can only know what was written to disk.
        quorvantis::testing::BackendClient backend(true, dir);
        const auto user = backend.signUp("cleo@example.org");
        identity::MlDsa87Engine engine;
        const auto keys = engine.mlDsa87KeyGen(std::vector<std::uint8_t>(32, 3));
        const std::string archive = "archive gardée";
        fileHash = quorvantis::testing::sha256Hex(archive);
        // The signature covers the 32 decoded bytes of the fingerprint, not its hex text.
        const nlohmann::json body = {{"fileBytesB64", StandardBase64::encode(archive)},
                                     {"fileHash", fileHash},
                                     {"signature", identity::bytesToHex(engine.mlDsa87Sign(
                                                       keys.secretKey, *identity::tryDecodeHex(fileHash)))},
                                     {"publicKey", identity::bytesToHex(keys.publicKey)},
                                     {"pqcAlgorithm", "ML-DSA-87"}};
        const auto reply = backend.post("/anchor-full", body, BackendClient::bearer(user["idToken"]));
        ASSERT_EQ(reply.status, 200) << reply.raw;
        txid = reply.body["txid"];
        root = backend.client->Get("/control/timestamp-authority/root.pem")->body;
    }
    {
        quorvantis::testing::BackendClient backend(true, dir);
        // The same root certificate must come back; with a new one, tokens issued before the
        // restart would no longer chain to the root being served.
        EXPECT_EQ(backend.client->Get("/control/timestamp-authority/root.pem")->body, root);
        EXPECT_EQ(
            nlohmann::json::parse(backend.client->Get(("/ledger/raw/" + txid).c_str())->body)["fileHash"],
            fileHash);
    }
    std::filesystem::remove_all(dir);
}

} // namespace QV_UNIT_ID
} // namespace
