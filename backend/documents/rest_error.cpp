/*
 * Maps an error code to the HTTP status and status text of a reply. The getters and toJson go
 * through the one table in infoOf, so the number and text in a body belong together.
 */
#include "documents/rest_error.h"

namespace quorvantis::backend {

namespace {

struct CodeInfo {
    int httpStatus;
    const char* status;
};

// InvalidArgument and FailedPrecondition share 400, so only the status text tells them apart.
// Internal leaves the switch for the final return, which also covers a value outside the enum.
CodeInfo infoOf(RestError::Code code) {
    switch (code) {
    case RestError::Code::InvalidArgument:
        return {400, "INVALID_ARGUMENT"};
    case RestError::Code::FailedPrecondition:
        return {400, "FAILED_PRECONDITION"};
    case RestError::Code::NotFound:
        return {404, "NOT_FOUND"};
    case RestError::Code::AlreadyExists:
        return {409, "ALREADY_EXISTS"};
    case RestError::Code::PermissionDenied:
        return {403, "PERMISSION_DENIED"};
    case RestError::Code::Unauthenticated:
        return {401, "UNAUTHENTICATED"};
    case RestError::Code::Unimplemented:
        return {501, "UNIMPLEMENTED"};
    case RestError::Code::Internal:
        break;
    }
    return {500, "INTERNAL"};
}

} // namespace

RestError::RestError(Code code, const std::string& message)
    : std::runtime_error(message)
    , m_code(code) {}

int RestError::httpStatus() const {
    return infoOf(m_code).httpStatus;
}

std::string RestError::status() const {
    return infoOf(m_code).status;
}

nlohmann::json RestError::toJson() const {
    return {{"error", {{"code", httpStatus()}, {"message", message()}, {"status", status()}}}};
}

} // namespace quorvantis::backend
