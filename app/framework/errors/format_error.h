#pragma once

#include "errors/app_exception.h"

namespace quorvantis::framework {

// Input text that does not have the expected form (JSON, base64, hex, a date).
class FormatError : public AppException {
public:
    using AppException::AppException;
};

} // namespace quorvantis::framework
