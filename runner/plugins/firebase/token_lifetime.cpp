#include "token_lifetime.h"

#include <QRegularExpression>
#include <cmath>

namespace quorvantis::runner::firebase {

std::optional<qint64> tokenLifetimeMs(const QString& seconds) {
    // Up to ten digits: three centuries, far beyond any token, and 10^13 ms at most.
    static const QRegularExpression kSeconds(QStringLiteral("^[0-9]{1,10}(\\.[0-9]{1,9})?$"));
    if (!kSeconds.match(seconds).hasMatch()) {
        return std::nullopt;
    }
    return static_cast<qint64>(std::llround(seconds.toDouble() * 1000));
}

} // namespace quorvantis::runner::firebase
