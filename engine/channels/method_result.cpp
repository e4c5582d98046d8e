/*
 * Builds the three outcomes of a method call, filling only the fields that belong to each; the
 * rest keep their defaults.
 */
#include "quorvantis/channels/method_result.h"

namespace quorvantis::channels {

MethodResult MethodResult::success(QCborValue value) {
    MethodResult result;
    result.kind = Kind::success;
    result.value = std::move(value);
    return result;
}

MethodResult MethodResult::error(QString code, QString message, QCborValue details) {
    MethodResult result;
    result.kind = Kind::error;
    result.errorCode = std::move(code);
    result.errorMessage = std::move(message);
    result.errorDetails = std::move(details);
    return result;
}

MethodResult MethodResult::notImplemented() {
    // A default-constructed result already has the kind notImplemented, with empty code and
    // message.
    return MethodResult{};
}

} // namespace quorvantis::channels
