#pragma once

#include "core/database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Each user's cloud storage: the limit, and what is used, that is the archives the ledger carries for the
// user's full-archive anchorings plus extra bytes a test sets.
class StorageQuotas {
public:
    static constexpr std::int64_t kDefaultLimitBytes = 5368709120; // 5 GiB

    explicit StorageQuotas(Database& db);

    std::int64_t limitBytes(const std::string& uid);
    std::int64_t usedBytes(const std::string& uid);
    // An absent value keeps the one set before (or the default).
    void set(const std::string& uid, std::optional<std::int64_t> limitBytes,
             std::optional<std::int64_t> extraUsedBytes);
    void removeUser(const std::string& uid);

private:
    Database& m_db;
};

} // namespace quorvantis::backend
