#pragma once

#include "documents/field_path.h"
#include "documents/resource_path.h"
#include "documents/timestamp.h"
#include "documents/value_codec.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace quorvantis::backend {

// One checked `Write` of a commit.
struct DocumentWrite {
    enum class Kind { Update, Delete };

    struct Transform {
        enum class Operation { RequestTime, Increment };
        FieldPath field;
        Operation operation = Operation::RequestTime;
        nlohmann::json operand; // the canonical integer or double of an increment
    };

    // `currentDocument`: at most one of the two is set.
    struct Precondition {
        std::optional<bool> exists;
        std::optional<Timestamp> updateTime;
    };

    Kind kind = Kind::Update;
    ResourcePath document;
    nlohmann::json fields = nlohmann::json::object(); // canonical values (updates)
    // Absent: the document is replaced. Present: only these fields change (a listed field missing from
    // `fields` is removed).
    std::optional<std::vector<FieldPath>> updateMask;
    std::vector<Transform> transforms;
    Precondition precondition;

    // Throws RestError (INVALID_ARGUMENT) on a malformed write.
    static DocumentWrite fromJson(const ValueCodec& codec, const nlohmann::json& write);
};

} // namespace quorvantis::backend
