#pragma once

#include "network/http_request.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace quorvantis::auth {

// A JSON POST to the service's backend before anyone is signed in: "Content-Type" and
// "X-Firebase-AppCheck" (empty without a token), no "Authorization".
framework::HttpRequest backendPost(const QString& url, const nlohmann::ordered_json& body,
                                   const std::optional<QString>& appCheckToken);

} // namespace quorvantis::auth
