#pragma once

#include "anchoring/anchoring_faults.h"
#include "anchoring/anchoring_request.h"
#include "anchoring/anchoring_store.h"
#include "anchoring/cloud_vault.h"
#include "anchoring/credit_balances.h"
#include "anchoring/ledger_store.h"
#include "anchoring/proof_signature_verifier.h"
#include "anchoring/storage_quotas.h"
#include "anchoring/timestamp_desk.h"
#include "auth/session_tokens.h"
#include "core/database.h"

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// The service API of anchoring: "/anchor" (the ledger carries the proof, the cloud vault the archive),
// "/anchor-full" (the ledger carries the archive too, within the user's storage limit), "/timestamp-status/"
// + fingerprint and
// "/vault/download/" + fingerprint. Every call needs the caller's ID token.
class AnchoringEndpoints {
public:
    struct Dependencies {
        Database& db;
        SessionTokens& tokens;
        LedgerStore& ledger;
        CloudVault& vault;
        CreditBalances& credits;
        StorageQuotas& quotas;
        AnchoringStore& anchorings;
        TimestampDesk& timestamps;
        AnchoringFaults& faults;
        const ProofSignatureVerifier& verifier;
    };

    // Whose archive of the fingerprint a workspace shares with the caller: the author of the shared proof
    // in a workspace the caller is a current member of, or none.
    using SharedArchiveAuthor =
        std::function<std::optional<std::string>(const std::string& uid, const std::string& fingerprint)>;

    explicit AnchoringEndpoints(Dependencies deps);
    void registerRoutes(httplib::Server& server);
    void setSharedArchiveAuthor(SharedArchiveAuthor author) { m_sharedArchiveAuthor = std::move(author); }

private:
    void anchor(const httplib::Request& req, httplib::Response& res, bool fullArchive);
    // The stored or new anchoring and its reply status; the reply is written for refusals.
    std::optional<AnchoringRecord> record(const std::string& uid, const AnchoringRequest& request,
                                          bool fullArchive, httplib::Response& res);
    AnchoringRecord create(const std::string& uid, const AnchoringRequest& request, bool fullArchive);
    void timestampStatus(const httplib::Request& req, httplib::Response& res);
    void vaultDownload(const httplib::Request& req, httplib::Response& res);
    // Asks again for a timestamp that is not there yet; one that arrives goes to the ledger as an addendum.
    AnchoringRecord catchUp(AnchoringRecord record);
    // The caller's uid, or nothing after replying 401.
    std::optional<std::string> caller(const httplib::Request& req, httplib::Response& res) const;
    // The caller and the fingerprint in the path, or false after replying 401 or 400.
    bool callerAndFingerprint(const httplib::Request& req, httplib::Response& res, std::string& uid,
                              std::string& fingerprint) const;

    static nlohmann::ordered_json anchorReply(const AnchoringRecord& record);
    static nlohmann::ordered_json statusReply(const AnchoringRecord& record);

    Dependencies m_deps;
    SharedArchiveAuthor m_sharedArchiveAuthor;
};

} // namespace quorvantis::backend
