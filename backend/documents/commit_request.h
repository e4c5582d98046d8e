#pragma once

#include "documents/document_write.h"

#include <vector>

namespace quorvantis::backend {

// A checked commit body: its writes, applied in order and all or nothing.
struct CommitRequest {
    std::vector<DocumentWrite> writes;

    // The body of ":commit", {"writes": [...]}. Throws RestError (INVALID_ARGUMENT).
    static CommitRequest fromJson(const ValueCodec& codec, const nlohmann::json& body);
};

} // namespace quorvantis::backend
