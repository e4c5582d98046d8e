#pragma once

#include "core/backend_clock.h"
#include "core/database.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorvantis::backend {

// The users' encrypted archives, by user and fingerprint; a user reaches only the archives kept for them.
class CloudVault {
public:
    CloudVault(Database& db, const BackendClock& clock);

    void keep(const std::string& uid, const std::string& fingerprint, std::string_view archiveB64);
    std::optional<std::string> archiveB64(const std::string& uid, const std::string& fingerprint) const;
    void removeUser(const std::string& uid);

private:
    Database& m_db;
    const BackendClock& m_clock;
};

} // namespace quorvantis::backend
