#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace quorvantis::backend {

// A failure the HTTP layer answers as it is: the HTTP status, the REST status text and a message.
class RestError : public std::runtime_error {
public:
    enum class Code {
        InvalidArgument,
        FailedPrecondition,
        NotFound,
        AlreadyExists,
        PermissionDenied,
        Unauthenticated,
        Unimplemented,
        Internal,
    };

    RestError(Code code, const std::string& message);

    static RestError invalidArgument(const std::string& message) { return {Code::InvalidArgument, message}; }

    Code code() const { return m_code; }
    int httpStatus() const;
    // "INVALID_ARGUMENT", "NOT_FOUND", ...
    std::string status() const;
    std::string message() const { return what(); }
    // {"error":{"code":..., "message":..., "status":...}}
    nlohmann::json toJson() const;

private:
    Code m_code;
};

} // namespace quorvantis::backend
