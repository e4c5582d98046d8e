/*
 * Builds the request and hands it back unsent, so the caller decides when it goes out and how a
 * failure is treated.
 */
#include "backend_post.h"

#include <QUrl>

namespace quorvantis::auth {

framework::HttpRequest backendPost(const QString& url, const nlohmann::ordered_json& body,
                                   const std::optional<QString>& appCheckToken) {
    return framework::HttpRequest::json("POST", QUrl(url), body)
        .withHeader("Content-Type", "application/json")
        .withHeader("X-Firebase-AppCheck", appCheckToken.value_or(QString()).toUtf8());
}

} // namespace quorvantis::auth
