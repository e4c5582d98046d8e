/*
 * Serves the timestamp authority's root certificate as PEM at "/root.pem" under kBasePath; the
 * handler captures this, so the object must outlive the server's use of the route.
 */
#include "timestamp_authority_endpoints.h"

#include "core/http_exchange.h"

namespace quorvantis::backend {

TimestampAuthorityEndpoints::TimestampAuthorityEndpoints(const TimestampAuthority& authority)
    : m_authority(authority) {}

void TimestampAuthorityEndpoints::registerRoutes(httplib::Server& server) {
    server.Get(std::string(kBasePath) + "/root.pem", [this](const httplib::Request&, httplib::Response& res) {
        http::replyBody(res, 200, m_authority.rootCertificatePem(), "application/x-pem-file");
    });
}

} // namespace quorvantis::backend
