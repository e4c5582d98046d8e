#include "core/http_exchange.h"

#include "core/bounded_json.h"

namespace quorvantis::backend::http {

std::optional<nlohmann::json> objectBody(const httplib::Request& request) {
    auto body = parseBoundedJson(request.body);
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    return body;
}

std::string textField(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void replyJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

void replyServiceError(httplib::Response& response, int status, const std::string& message) {
    const char* state = status == 401   ? "UNAUTHENTICATED"
                        : status == 403 ? "PERMISSION_DENIED"
                        : status == 404 ? "NOT_FOUND"
                        : status >= 500 ? "INTERNAL"
                                        : "INVALID_ARGUMENT";
    replyJson(response, status,
              {{"error",
                {{"code", status},
                 {"message", message},
                 {"errors", {{{"message", message}, {"domain", "global"}, {"reason", "invalid"}}}},
                 {"status", state}}}});
}

void replyApiError(httplib::Response& response, int status, const std::string& message) {
    replyJson(response, status, {{"error", message}});
}

std::string bearerToken(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    static const std::string kPrefix = "Bearer ";
    return header.rfind(kPrefix, 0) == 0 ? header.substr(kPrefix.size()) : std::string();
}

} // namespace quorvantis::backend::http
