#include "web_capture/capture/capture_address.h"

namespace quorvantis::web_capture {

std::optional<CaptureAddress> normaliseCaptureAddress(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://"))) {
        return CaptureAddress{typed, trimmed};
    }
    const QString prefixed = QStringLiteral("https://") + trimmed;
    return CaptureAddress{prefixed, prefixed};
}

} // namespace quorvantis::web_capture
