/*
 * Reads JSON bodies and bearer tokens from requests and builds the replies. The JSON and error
 * helpers all end in replyPieces, by way of replyBody, so that is the one place that chooses
 * between a body joined whole and one streamed from its pieces.
 */
#include "core/http_exchange.h"

#include "core/bounded_json.h"

#include <algorithm>
#include <memory>

namespace quorvantis::backend::http {

namespace {

// From this size a body goes out as it is read, uncompressed: compressed, the whole of it would be deflated
// before the first byte, and a client watching for progress would see nothing move for many seconds.
constexpr std::size_t kStreamedBodyBytes = std::size_t(1) << 20;

} // namespace

// An array or a bare 5 is valid JSON but is refused like malformed text, so callers can look up
// members at once.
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
    replyBody(response, status, body.dump(), "application/json; charset=utf-8");
}

void replyBody(httplib::Response& response, int status, std::string body, const std::string& contentType) {
    std::vector<std::string> pieces;
    // Pushed rather than given in a braced list, which would copy the string.
    pieces.push_back(std::move(body));
    replyPieces(response, status, std::move(pieces), contentType);
}

void replyPieces(httplib::Response& response, int status, std::vector<std::string> pieces,
                 const std::string& contentType) {
    response.status = status;
    std::size_t length = 0;
    for (const std::string& piece : pieces) {
        length += piece.size();
    }
    // A body of exactly 1 MiB already streams; one byte less is joined.
    if (length < kStreamedBodyBytes) {
        response.body.clear();
        for (const std::string& piece : pieces) {
            response.body += piece;
        }
        if (!contentType.empty()) {
            response.set_header("Content-Type", contentType);
        }
        return;
    }
    // The provider runs after this function has returned, so the pieces need an owner that lives
    // with it. Sharing them also keeps a copy of the callback from copying the text.
    auto kept = std::make_shared<const std::vector<std::string>>(std::move(pieces));
    response.set_content_provider(
        length, contentType, [kept](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
            // The piece holding offset: a reply has a handful of them.
            for (const std::string& piece : *kept) {
                // With pieces of 10 and 2,000,000 bytes, offset 15 skips the first and leaves 5,
                // so writing starts at byte 5 of the second. Empty pieces are passed over.
                if (offset < piece.size()) {
                    // Writes no further than the end of this piece; the server calls again with
                    // the advanced offset for the rest.
                    return sink.write(piece.data() + offset, std::min(wanted, piece.size() - offset));
                }
                offset -= piece.size();
            }
            return false;
        });
    // None named: the server's own default applies, as for any body without a type.
    if (contentType.empty()) {
        response.headers.erase("Content-Type");
    }
}

void replyServiceError(httplib::Response& response, int status, const std::string& message) {
    // Statuses without a case of their own, such as 400 or 409, become INVALID_ARGUMENT.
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
    // The match is exact in case and spacing: "bearer x" gives an empty token.
    return header.rfind(kPrefix, 0) == 0 ? header.substr(kPrefix.size()) : std::string();
}

} // namespace quorvantis::backend::http
