#pragma once

#include "core/backend_clock.h"
#include "core/database.h"
#include "core/token_signer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvantis::backend {

// Installation registration and the remote-configuration fetch of the hosted REST interfaces. Values are
// texts, as the fetch carries them; the control interface sets them.
class RemoteConfigService {
public:
    RemoteConfigService(Database& db, const TokenSigner& signer);
    void registerRoutes(httplib::Server& server);

    // Replaces the listed keys (a null value removes its key) and moves the template version on.
    void setValues(const nlohmann::json& values);

private:
    void registerInstallation(const httplib::Request& req, httplib::Response& res);
    void fetch(const httplib::Request& req, httplib::Response& res);

    Database& m_db;
    const TokenSigner& m_signer;
};

} // namespace quorvantis::backend
