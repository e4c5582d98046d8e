/*
 * Reads a commit body into a list of writes in the order of the array, and checks their number
 * before parsing the first.
 */
#include "documents/commit_request.h"

#include "documents/request_shape.h"
#include "documents/rest_error.h"

namespace quorvantis::backend {

namespace {

// One commit stays one bounded transaction.
constexpr std::size_t kMaxWrites = 500;

} // namespace

CommitRequest CommitRequest::fromJson(const ValueCodec& codec, const nlohmann::json& body) {
    RequestShape::onlyKeys(body, {"writes"}, "commit request");
    CommitRequest request;
    // A body without "writes" gives an empty list and passes; DocumentStore::commit then answers
    // with a commit time and no writeResults.
    const auto writes = body.value("writes", nlohmann::json::array());
    if (!writes.is_array()) {
        throw RestError::invalidArgument("writes must be an array");
    }
    if (writes.size() > kMaxWrites) {
        throw RestError::invalidArgument("A commit holds at most 500 writes");
    }
    for (const auto& write : writes) {
        request.writes.push_back(DocumentWrite::fromJson(codec, write));
    }
    return request;
}

} // namespace quorvantis::backend
