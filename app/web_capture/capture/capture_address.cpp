#include "web_capture/capture/capture_address.h"

namespace quorvantis::web_capture {

std::optional<CaptureAddress> normaliseCaptureAddress(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Schemes are case-insensitive: "HTTP://x" is an address, not a host named "HTTP:".
    if (trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return CaptureAddress{typed, trimmed, false};
    }
    const QString prefixed = QStringLiteral("https://") + trimmed;
    return CaptureAddress{prefixed, prefixed, true};
}

} // namespace quorvantis::web_capture
