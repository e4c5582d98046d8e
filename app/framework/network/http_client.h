#pragma once

#include "network/http_request.h"
#include "network/http_response.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

namespace quorvantis::framework {

// The one HTTP client of the module. A reply of any status comes back as a response (callers judge
// the status first); no reply at all is an HttpError. Must outlive the calls it runs.
class HttpClient {
public:
    HttpClient();

    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    QNetworkAccessManager m_manager;
};

} // namespace quorvantis::framework
