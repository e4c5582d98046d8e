#pragma once

#include "documents/field_path.h"
#include "documents/resource_path.h"
#include "documents/value_codec.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace quorvantis::backend {

// A checked `StructuredQuery` over one collection of a parent, or over every collection with that id
// below the parent (a collection group).
struct StructuredQuery {
    struct Filter {
        enum class Operator {
            Equal,
            NotEqual,
            LessThan,
            LessThanOrEqual,
            GreaterThan,
            GreaterThanOrEqual,
            In,
            ArrayContains,
            IsNull,
        };
        FieldPath field;
        Operator op = Operator::Equal;
        std::vector<nlohmann::json> values; // canonical; several for In, none for IsNull
    };

    struct Order {
        FieldPath field;
        bool descending = false;
    };

    struct Cursor {
        std::vector<nlohmann::json> values; // canonical, one per leading order
        bool before = false;
    };

    static constexpr std::size_t kMaxInValues = 30;

    ResourcePath parent; // the root or a document
    std::string collectionId;
    bool allDescendants = false;
    std::vector<Filter> filters; // all must hold
    // The full order: the orders given, then the fields of inequality filters not yet ordered, then
    // "__name__" in the direction of the last order.
    std::vector<Order> orders;
    std::optional<std::int64_t> limit;
    std::optional<Cursor> startAt;
    std::optional<Cursor> endAt;

    // `parentName` is the full resource name before ":runQuery". Throws RestError (INVALID_ARGUMENT).
    static StructuredQuery fromJson(const ValueCodec& codec, const std::string& parentName,
                                    const nlohmann::json& structuredQuery);
    // The body of ":runQuery", {"structuredQuery": {...}}.
    static StructuredQuery fromRunQueryBody(const ValueCodec& codec, const std::string& parentName,
                                            const nlohmann::json& body);
};

} // namespace quorvantis::backend
