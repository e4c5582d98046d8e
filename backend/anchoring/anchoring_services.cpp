/*
 * Builds the anchoring stores, the timestamp authority and the two sets of routes over one
 * database and clock, and hands them to each other by reference.
 */
#include "anchoring/anchoring_services.h"

namespace quorvantis::backend {

// Members are initialized in the order the class declares them: m_scratch must exist before
// openAuthority may fill it, and the stores before the endpoints that refer to them.
AnchoringServices::AnchoringServices(Database& db, const BackendClock& clock, SessionTokens& tokens,
                                     const Settings& settings)
    : m_authority(openAuthority(settings, m_scratch))
    , m_ledger(db, clock)
    , m_vault(db, clock)
    , m_credits(db, clock, settings.initialCredits)
    , m_quotas(db)
    , m_anchorings(db)
    , m_timestamps(*m_authority, m_faults, clock, settings.tsaProvider)
    , m_endpoints(
          {db, tokens, m_ledger, m_vault, m_credits, m_quotas, m_anchorings, m_timestamps, m_faults, m_verifier})
    , m_gateway(m_ledger) {}

void AnchoringServices::forgetUser(const std::string& uid) {
    m_anchorings.removeUser(uid);
    m_vault.removeUser(uid);
    m_credits.removeUser(uid);
    m_quotas.removeUser(uid);
}

void AnchoringServices::registerRoutes(httplib::Server& server) {
    m_endpoints.registerRoutes(server);
    m_gateway.registerRoutes(server);
}

std::unique_ptr<TimestampAuthority>
AnchoringServices::openAuthority(const Settings& settings, std::unique_ptr<ScratchFolder>& scratch) {
    if (!settings.dataDir.empty()) {
        return TimestampAuthority::openOrCreate((settings.dataDir / "tsa").string());
    }
    // The folder goes to the caller's pointer, m_scratch, which is declared before the authority
    // and so destroyed after it.
    scratch = std::make_unique<ScratchFolder>();
    return TimestampAuthority::openOrCreate((scratch->path() / "tsa").string());
}

} // namespace quorvantis::backend
