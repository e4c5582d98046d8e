#pragma once

#include "errors/app_exception.h"

namespace quorvantis::framework {

// A call that produced no HTTP reply: refused before sending, timed out, or failed in transport.
class HttpError : public AppException {
public:
    enum class Kind { refusedAddress, timeout, transport };

    HttpError(Kind kind, const QString& message)
        : AppException(message)
        , m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace quorvantis::framework
