#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quorvantis::shell {

// What the backend helpers need of App Check: activation once, then a token on request.
class AppCheckTokenSource {
public:
    virtual ~AppCheckTokenSource() = default;

    // Throws when App Check cannot be activated.
    virtual QCoro::Task<> activate() = 0;
    // The current token (nothing when App Check has none); throws when the request fails.
    virtual QCoro::Task<std::optional<QString>> token(bool forceRefresh) = 0;
};

} // namespace quorvantis::shell
