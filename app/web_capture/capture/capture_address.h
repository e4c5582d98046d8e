#pragma once

#include <QString>
#include <optional>

namespace quorvantis::web_capture {

// What submitting the capture screen's address field leads to.
struct CaptureAddress {
    // The field's text afterwards: as typed when it has a scheme prefix, else "https://" + the trimmed text.
    QString fieldText;
    // The address to load.
    QString address;
    // "https://" was put in front of what was typed, so a failed load can say it was tried over https.
    bool schemeAdded = false;

    bool operator==(const CaptureAddress&) const = default;
};

// Trims typed; nothing for a blank field. "http://" or "https://" in any case counts as a scheme: anything
// else gets "https://" in front.
std::optional<CaptureAddress> normaliseCaptureAddress(const QString& typed);

} // namespace quorvantis::web_capture
