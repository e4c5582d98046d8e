#pragma once

#include "errors/app_exception.h"

namespace quorvantis::framework {

// A value present with the wrong type (a map key holding a number where a text belongs).
class TypeError : public AppException {
public:
    using AppException::AppException;
};

} // namespace quorvantis::framework
