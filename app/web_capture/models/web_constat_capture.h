#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace quorvantis::web_capture {

// One captured page.
struct WebConstatCapture {
    QString url;
    QString screenshotPath;
    QString htmlSource;
    QString dnsResult;
    QString capturedAt;

    // All five keys are required text; anything else fails with a format error.
    static WebConstatCapture fromMap(const nlohmann::ordered_json& map);
    // The local list's form, with the screenshot path.
    nlohmann::ordered_json toMap() const;
    // The archive's form inside "constat.json": no path, the screenshot is an entry of its own.
    nlohmann::ordered_json toConstatMap() const;

    bool operator==(const WebConstatCapture&) const = default;
};

} // namespace quorvantis::web_capture
