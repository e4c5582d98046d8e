#pragma once

#include "documents/structured_query.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// A checked `StructuredAggregationQuery`: counts over a structured query.
struct AggregationQuery {
    struct Count {
        std::string alias;
        std::optional<std::int64_t> upTo;
    };

    StructuredQuery query;
    std::vector<Count> counts;

    // The body of ":runAggregationQuery". Throws RestError (INVALID_ARGUMENT).
    static AggregationQuery fromJson(const ValueCodec& codec, const std::string& parentName,
                                     const nlohmann::json& body);
};

} // namespace quorvantis::backend
