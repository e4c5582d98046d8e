#pragma once

#include "anchoring/anchoring_endpoints.h"
#include "anchoring/anchoring_faults.h"
#include "anchoring/anchoring_store.h"
#include "anchoring/cloud_vault.h"
#include "anchoring/credit_balances.h"
#include "anchoring/ledger_gateway.h"
#include "anchoring/ledger_store.h"
#include "anchoring/proof_signature_verifier.h"
#include "anchoring/scratch_folder.h"
#include "anchoring/storage_quotas.h"
#include "anchoring/timestamp_desk.h"
#include "auth/session_tokens.h"
#include "core/backend_clock.h"
#include "core/database.h"
#include "timestamp_authority.h"

#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>

namespace quorvantis::backend {

// Anchoring with everything behind it: the ledger and its gateway, the cloud vault, the credits and the
// timestamp authority, whose test root lives in the data folder ("tsa/"), or in a private temporary folder
// when the stand-in keeps its state in memory.
class AnchoringServices {
public:
    struct Settings {
        std::filesystem::path dataDir;
        std::string tsaProvider;
        std::int64_t initialCredits = 0;
    };

    AnchoringServices(Database& db, const BackendClock& clock, SessionTokens& tokens,
                      const Settings& settings);
    void registerRoutes(httplib::Server& server);

    LedgerStore& ledger() { return m_ledger; }
    CreditBalances& credits() { return m_credits; }
    CloudVault& vault() { return m_vault; }
    StorageQuotas& quotas() { return m_quotas; }
    AnchoringStore& anchorings() { return m_anchorings; }
    // Everything anchoring keeps for the user: its anchorings, vault archives, storage quota and credits. The
    // ledger keeps its transactions, which name no user. Runs inside the caller's transaction when it has
    // one.
    void forgetUser(const std::string& uid);
    AnchoringFaults& faults() { return m_faults; }
    void setSharedArchiveAuthor(AnchoringEndpoints::SharedArchiveAuthor author) {
        m_endpoints.setSharedArchiveAuthor(std::move(author));
    }
    const TimestampAuthority& authority() const { return *m_authority; }

private:
    static std::unique_ptr<TimestampAuthority> openAuthority(const Settings& settings,
                                                             std::unique_ptr<ScratchFolder>& scratch);

    std::unique_ptr<ScratchFolder> m_scratch;
    std::unique_ptr<TimestampAuthority> m_authority;
    AnchoringFaults m_faults;
    ProofSignatureVerifier m_verifier;
    LedgerStore m_ledger;
    CloudVault m_vault;
    CreditBalances m_credits;
    StorageQuotas m_quotas;
    AnchoringStore m_anchorings;
    TimestampDesk m_timestamps;
    AnchoringEndpoints m_endpoints;
    LedgerGateway m_gateway;
};

} // namespace quorvantis::backend
