#pragma once

#include "errors/app_exception.h"

namespace quorvantis::framework {

// Data that does not have the expected form: a malformed header, text that is not base64, a record field
// of the wrong kind.
class FormatException : public AppException {
public:
    using AppException::AppException;
};

} // namespace quorvantis::framework
