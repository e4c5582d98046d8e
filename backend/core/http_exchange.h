#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Request and reply helpers shared by every service of the stand-in.
namespace quorvantis::backend::http {

// The body as a JSON object, or nothing when it is not one.
std::optional<nlohmann::json> objectBody(const httplib::Request& request);
// A text member of an object; empty when absent or not a text.
std::string textField(const nlohmann::json& object, const char* key);
void replyJson(httplib::Response& response, int status, const nlohmann::json& body);
// A body of any type; a large one is streamed as it is, so its first bytes leave at once.
void replyBody(httplib::Response& response, int status, std::string body, const std::string& contentType);
// The body that is the pieces one after the other, streamed from the pieces themselves when large, so a
// large text framed by a few bytes is never copied into one string.
void replyPieces(httplib::Response& response, int status, std::vector<std::string> pieces,
                 const std::string& contentType);
// The hosted services' error shape: {"error": {"code", "message", "errors": [...], "status"}}.
void replyServiceError(httplib::Response& response, int status, const std::string& message);
// The service API's error shape: {"error": message}.
void replyApiError(httplib::Response& response, int status, const std::string& message);
// The token of an "Authorization: Bearer ..." header; empty when there is none.
std::string bearerToken(const httplib::Request& request);

} // namespace quorvantis::backend::http
