#pragma once

#include <QString>
#include <variant>

namespace quorvantis::web_capture {

// The capture archive's password as the dialog checks it: both texts trimmed, then in this order an empty
// password, one shorter than kMinimumLength UTF-16 units, a confirmation that differs. Either the
// trimmed password or the localisation key of the first rule it breaks.
struct FinalizePasswordCheck {
    static constexpr int kMinimumLength = 8;

    struct Accepted {
        QString password;
    };
    struct Refused {
        const char* messageKey;
    };

    static std::variant<Accepted, Refused> check(const QString& password, const QString& confirmation);
};

} // namespace quorvantis::web_capture
