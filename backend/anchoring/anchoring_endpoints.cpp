/*
 * Serves the anchoring routes, all behind the caller's ID token. An anchoring passes the body
 * reader, the request checks and the injected faults before record takes the database mutex; there
 * it is either found again or created in one transaction that covers quota, credits, ledger, vault
 * and record. A timestamp missing at creation is asked for again by catchUp, whenever the same
 * proof is sent again or its status is read. Both callers of catchUp hold the database mutex,
 * which it does not take itself. Downloads read the vault and may fall back on an archive shared
 * by another user.
 */
#include "anchoring/anchoring_endpoints.h"

#include "anchoring/standard_base64.h"
#include "core/http_exchange.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace quorvantis::backend {

namespace {

// The ordered JSON type keeps members in the order they were put, so a reply's text follows the
// order of the code that builds it.
void replyOrdered(httplib::Response& res, const nlohmann::ordered_json& body) {
    res.status = 200;
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

// Refusals of an anchoring carry the reason under "error" and, for the web capture, under "message".
void refuseAnchoring(httplib::Response& res, int status, const std::string& reason) {
    http::replyJson(res, status, {{"error", reason}, {"message", reason}});
}

// Members with a value only: a timestamp not obtained yet is absent, not empty.
void putText(nlohmann::ordered_json& body, const char* key, const std::string& value) {
    if (!value.empty()) {
        body[key] = value;
    }
}

// What the ledger keeps of a proof: never its title, description or file name, since anyone may read it.
// The archive's base64 needs no escaping, so it goes in as it came instead of through a JSON tree.
std::string proofDocument(const AnchoringRequest& request, bool fullArchive) {
    // These members are also what catchUp reads back to ask for a late timestamp, so a change of
    // keys here affects proofs already in the ledger.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["fileHash"] = request.fileHash;
    document["signature"] = request.signature;
    document["publicKey"] = request.publicKey;
    putText(document, "pqc_algorithm", request.pqcAlgorithm);
    const std::string members = document.dump();
    if (!fullArchive) {
        return members;
    }
    constexpr std::string_view kOpening = R"({"fileBytesB64":")";
    std::string withArchive;
    // The exact final length: the two characters that close the archive's text, less the opening
    // brace dropped from members, leave one.
    withArchive.reserve(kOpening.size() + request.archiveB64.size() + members.size() + 1);
    // Appending members from position 1 skips its opening brace: an archive QUJD and
    // {"fileHash":"ab"} give {"fileBytesB64":"QUJD","fileHash":"ab"}. The comma is right because
    // members holds at least the three texts set above.
    withArchive.append(kOpening).append(request.archiveB64).append("\",").append(members, 1);
    return withArchive;
}

// Ties a late timestamp to its anchoring through the first transaction's txid and the fingerprint.
// The record must have gone through applyIssued first, since the timestamp texts are read from it.
std::string addendumDocument(const AnchoringRecord& record) {
    return nlohmann::ordered_json{
        {"type", "timestamp-addendum"},          {"txid", record.txid},
        {"fileHash", record.fingerprint},        {"tsSignatureB64", record.tsSignatureB64},
        {"timestampedAt", record.timestampedAt}, {"tsaProvider", record.tsaProvider}}
        .dump();
}

// The status is taken over even when nothing was issued, so a record can go from pending to
// failed; the timestamp texts then stay as they were.
void applyIssued(AnchoringRecord& record, const TimestampDesk::Outcome& outcome) {
    record.timestampStatus = outcome.status;
    if (outcome.issued) {
        record.tsSignatureB64 = outcome.issued->tsSignatureB64;
        record.timestampedAt = outcome.issued->timestampedAt;
        record.tsCertificatePdfB64 = outcome.issued->tsCertificatePdfB64;
    }
}

// One byte of the archive changed, so its fingerprint no longer matches.
std::string corrupted(const std::string& archiveB64) {
    std::string bytes = StandardBase64::decode(archiveB64).value_or(std::string());
    // With no byte to change, a one-byte archive stands in, which still differs from an empty one.
    if (bytes.empty()) {
        return StandardBase64::encode("\x01");
    }
    // XOR with a nonzero value changes the byte whatever it was, and the length stays the same: in
    // the five bytes ABCDE, index 2 goes from 0x43 to 0x19. The result is encoded again, so the
    // damage shows in the fingerprint and not as broken base64.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
    return StandardBase64::encode(bytes);
}

} // namespace

AnchoringEndpoints::AnchoringEndpoints(Dependencies deps)
    : m_deps(deps) {}

// The handlers capture this, so the object must outlive the server's use of its routes. The path
// patterns also match an empty last segment, which callerAndFingerprint then refuses as an invalid
// fingerprint.
void AnchoringEndpoints::registerRoutes(httplib::Server& server) {
    server.Post("/anchor",
                [this](const httplib::Request& req, httplib::Response& res) { anchor(req, res, false); });
    server.Post("/anchor-full",
                [this](const httplib::Request& req, httplib::Response& res) { anchor(req, res, true); });
    server.Get(R"(/timestamp-status/([^/]*))",
               [this](const httplib::Request& req, httplib::Response& res) { timestampStatus(req, res); });
    server.Get(R"(/vault/download/([^/]*))",
               [this](const httplib::Request& req, httplib::Response& res) { vaultDownload(req, res); });
}

std::optional<std::string> AnchoringEndpoints::caller(const httplib::Request& req,
                                                      httplib::Response& res) const {
    const auto claims = m_deps.tokens.verifyIdToken(http::bearerToken(req));
    if (!claims) {
        http::replyApiError(res, 401, "Non authentifié.");
        return std::nullopt;
    }
    return claims->uid;
}

void AnchoringEndpoints::anchor(const httplib::Request& req, httplib::Response& res, bool fullArchive) {
    const auto uid = caller(req, res);
    if (!uid) {
        return;
    }
    // The archive's text may point into req.body, and request points to the same text, so both are
    // used only while this handler runs.
    const auto body = AnchoringBody::read(req.body);
    if (!body) {
        refuseAnchoring(res, 400, "Requête invalide.");
        return;
    }
    std::string error;
    const auto request = AnchoringRequest::parse(*body, m_deps.verifier, error);
    if (!request) {
        refuseAnchoring(res, 400, error);
        return;
    }
    // The wait comes before record takes the database mutex, so a delayed anchoring does not hold
    // up the others. Requests refused above neither wait nor use up an injected failure.
    if (const int delayMs = m_deps.faults.anchoringDelayMs(); delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    // Taken before record, so an injected refusal charges and stores nothing and the client can
    // send the same request again.
    if (const auto status = m_deps.faults.takeAnchoringFailure()) {
        refuseAnchoring(res, *status, "Registre indisponible, réessayez plus tard.");
        return;
    }
    // When record returns nothing, it has already written the refusal.
    if (const auto anchored = record(*uid, *request, fullArchive, res)) {
        if (m_deps.faults.takeDropAfterAnchoring()) {
            // Announces a body and then stops writing: the anchoring stands, its reply is lost.
            res.set_content_provider(64, "application/json",
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        nlohmann::ordered_json reply = anchorReply(*anchored);
        m_deps.faults.addAssuranceValues(reply);
        replyOrdered(res, reply);
    }
}

// The mutex is held from the lookup to the commit, so two identical requests arriving together
// cannot both find nothing and be charged twice.
std::optional<AnchoringRecord> AnchoringEndpoints::record(const std::string& uid,
                                                          const AnchoringRequest& request, bool fullArchive,
                                                          httplib::Response& res) {
    std::lock_guard lock(m_deps.db.mutex());
    // The lookup is by user and fingerprint, so the same archive anchored by another user counts
    // as a new anchoring.
    if (auto existing = m_deps.anchorings.find(uid, request.fileHash)) {
        // A draft sent again after a lost reply gets the first anchoring back, without a second charge.
        if (existing->fullArchive != fullArchive) {
            refuseAnchoring(res, 409, "Cette empreinte est déjà ancrée dans l'autre mode.");
            return std::nullopt;
        }
        return catchUp(*existing);
    }
    // In SQLite, IMMEDIATE takes the write lock at once, so the usage and balance checked below
    // cannot be changed by another connection before the commit.
    m_deps.db.execute("BEGIN IMMEDIATE");
    try {
        // Only a full archive counts against the storage limit, and filling it exactly is allowed:
        // with 900 of 1000 bytes used, 100 more pass and 101 are refused.
        if (fullArchive && m_deps.quotas.usedBytes(uid) + static_cast<std::int64_t>(request.chargedBytes) >
                               m_deps.quotas.limitBytes(uid)) {
            // A refusal returns without throwing, so the catch below does not run and the
            // transaction has to be ended here.
            m_deps.db.execute("ROLLBACK");
            refuseAnchoring(res, 413, "Espace de stockage insuffisant.");
            return std::nullopt;
        }
        // Comes after the quota check, so a request refused for space never reaches the credits.
        if (!m_deps.credits.consume(uid, request.fileHash,
                                    CreditBalances::anchoringCost(request.chargedBytes), request.title)) {
            m_deps.db.execute("ROLLBACK");
            refuseAnchoring(res, 402, "Crédits insuffisants.");
            return std::nullopt;
        }
        AnchoringRecord created = create(uid, request, fullArchive);
        m_deps.db.execute("COMMIT");
        return created;
    } catch (const std::exception&) {
        // Nothing of a failed anchoring stays: no charge, no transaction, no vault entry.
        m_deps.db.execute("ROLLBACK");
        throw;
    }
}

// Runs inside record's transaction. The ledger comes first because the record needs its txid, and
// the timestamp is asked for before the insert so that the stored record carries its outcome.
AnchoringRecord AnchoringEndpoints::create(const std::string& uid, const AnchoringRequest& request,
                                           bool fullArchive) {
    AnchoringRecord created;
    created.uid = uid;
    created.fingerprint = request.fileHash;
    created.txid = m_deps.ledger.append(proofDocument(request, fullArchive));
    created.fullArchive = fullArchive;
    created.tsaProvider = m_deps.timestamps.provider();
    // Fixed once and stored: catchUp passes the same due time with every later request instead of
    // starting a new wait.
    created.timestampDueAt = m_deps.timestamps.dueAt();
    const StampedProof stamped{request.fileHash, request.pqcAlgorithm, request.publicKey, request.signature};
    applyIssued(created, m_deps.timestamps.request(stamped, created.timestampDueAt));
    // Kept in both modes, so a download does not depend on whether the ledger carries the archive
    // too.
    m_deps.vault.keep(uid, request.fileHash, request.archiveB64);
    m_deps.anchorings.insert(created);
    return created;
}

AnchoringRecord AnchoringEndpoints::catchUp(AnchoringRecord record) {
    // A finished timestamp is final, which keeps a second addendum from being written. Any other
    // status, failed included, is tried again.
    if (record.timestampStatus == "ok") {
        return record;
    }
    // The record holds neither signature nor public key, so the proof to stamp is rebuilt from its
    // ledger document.
    const auto document = m_deps.ledger.document(record.txid);
    const auto stamped = document ? StampedProof::fromLedgerDocument(*document) : std::nullopt;
    if (!stamped) {
        throw std::runtime_error("the anchoring's ledger document is unreadable");
    }
    const auto outcome = m_deps.timestamps.request(*stamped, record.timestampDueAt);
    applyIssued(record, outcome);
    if (outcome.issued) {
        // Follows applyIssued, which fills the fields the addendum copies, and precedes the
        // update, so that the addendum's txid is stored with them.
        record.timestampAddendumTxid = m_deps.ledger.append(addendumDocument(record));
    }
    m_deps.anchorings.updateTimestamp(record);
    return record;
}

// The token is checked before the path, so a caller without a session gets 401 whatever the
// fingerprint. Use uid and fingerprint only after true: fingerprint is already set when the check
// on it fails.
bool AnchoringEndpoints::callerAndFingerprint(const httplib::Request& req, httplib::Response& res,
                                              std::string& uid, std::string& fingerprint) const {
    const auto found = caller(req, res);
    if (!found) {
        return false;
    }
    fingerprint = req.matches[1];
    if (!AnchoringRequest::isFingerprint(fingerprint)) {
        http::replyApiError(res, 400, "Empreinte invalide.");
        return false;
    }
    uid = *found;
    return true;
}

void AnchoringEndpoints::timestampStatus(const httplib::Request& req, httplib::Response& res) {
    std::string uid;
    std::string fingerprint;
    if (!callerAndFingerprint(req, res, uid, fingerprint)) {
        return;
    }
    // Reading a status can write to the ledger and the store through catchUp, so the lock covers
    // both lookup and update; otherwise two polls could each add an addendum.
    std::lock_guard lock(m_deps.db.mutex());
    const auto existing = m_deps.anchorings.find(uid, fingerprint);
    if (!existing) {
        http::replyApiError(res, 404, "Preuve introuvable.");
        return;
    }
    replyOrdered(res, statusReply(catchUp(*existing)));
}

void AnchoringEndpoints::vaultDownload(const httplib::Request& req, httplib::Response& res) {
    std::string uid;
    std::string fingerprint;
    if (!callerAndFingerprint(req, res, uid, fingerprint)) {
        return;
    }
    std::optional<std::string> archive = m_deps.vault.archiveB64(uid, fingerprint);
    // The caller's own archive goes first. The sharing lookup is optional, and calling an unset
    // std::function would throw, hence the test.
    if (!archive && m_sharedArchiveAuthor) {
        if (const std::optional<std::string> author = m_sharedArchiveAuthor(uid, fingerprint)) {
            archive = m_deps.vault.archiveB64(*author, fingerprint);
        }
    }
    if (!archive) {
        http::replyApiError(res, 404, "Archive introuvable.");
        return;
    }
    // Taken only once an archive is found, so a 404 does not use up a counted corruption.
    if (m_deps.faults.takeVaultCorruption()) {
        archive = corrupted(*archive);
    }
    // Base64 needs no escaping: the object's text is the archive between two fixed pieces, streamed as
    // it is kept instead of dumped into one more copy of a hundred megabytes.
    std::vector<std::string> pieces;
    // Added one by one because a braced list of strings would copy the archive, while push_back
    // can move it.
    pieces.emplace_back(R"({"fileBytesB64":")");
    pieces.push_back(std::move(*archive));
    pieces.emplace_back(R"("})");
    http::replyPieces(res, 200, std::move(pieces), "application/json; charset=utf-8");
}

// The status is put even without a timestamp, so a client can tell why the other members are
// absent.
nlohmann::ordered_json AnchoringEndpoints::anchorReply(const AnchoringRecord& record) {
    nlohmann::ordered_json body = {{"txid", record.txid}};
    putText(body, "tsSignatureB64", record.tsSignatureB64);
    putText(body, "tsCertificatePdfB64", record.tsCertificatePdfB64);
    putText(body, "timestampedAt", record.timestampedAt);
    body["timestampStatus"] = record.timestampStatus;
    putText(body, "tsaProvider", record.tsaProvider);
    return body;
}

// Unlike the anchoring's reply, this one leaves out the txid and the PDF certificate and adds the
// addendum's txid once there is one.
nlohmann::ordered_json AnchoringEndpoints::statusReply(const AnchoringRecord& record) {
    nlohmann::ordered_json body = {{"timestampStatus", record.timestampStatus}};
    putText(body, "tsSignatureB64", record.tsSignatureB64);
    putText(body, "timestampedAt", record.timestampedAt);
    putText(body, "tsaProvider", record.tsaProvider);
    putText(body, "timestampAddendumTxid", record.timestampAddendumTxid);
    return body;
}

} // namespace quorvantis::backend
