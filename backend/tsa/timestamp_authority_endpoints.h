#pragma once

#include "timestamp_authority.h"

#include <httplib.h>

namespace quorvantis::backend {

// The authority's public route: GET "/tsa/root.pem", its root certificate in PEM, the trust anchor a third
// party verifies the stand-in's tokens against. It asks for no credentials and serves no key.
class TimestampAuthorityEndpoints {
public:
    static constexpr char kBasePath[] = "/tsa";

    explicit TimestampAuthorityEndpoints(const TimestampAuthority& authority);
    void registerRoutes(httplib::Server& server);

private:
    const TimestampAuthority& m_authority;
};

} // namespace quorvantis::backend
