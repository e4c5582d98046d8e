#pragma once

#include "errors/app_exception.h"

namespace quorvantis::framework {

// Data that does not have the expected form: JSON, base64, hex, a date, a malformed header, a record
// field of the wrong kind.
class FormatError : public AppException {
public:
    using AppException::AppException;
};

} // namespace quorvantis::framework
