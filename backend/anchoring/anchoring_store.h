#pragma once

#include "anchoring/anchoring_record.h"
#include "core/database.h"

#include <optional>
#include <string>

namespace quorvantis::backend {

// The anchored proofs, one per user and fingerprint.
class AnchoringStore {
public:
    explicit AnchoringStore(Database& db);

    std::optional<AnchoringRecord> find(const std::string& uid, const std::string& fingerprint) const;
    void insert(const AnchoringRecord& record);
    // Writes the timestamp fields of the record.
    void updateTimestamp(const AnchoringRecord& record);
    // The user's link to its ledger transactions; the transactions themselves stay.
    void removeUser(const std::string& uid);

private:
    Database& m_db;
};

} // namespace quorvantis::backend
