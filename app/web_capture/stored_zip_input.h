#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace quorvantis::web_capture {

// What a capture's plain archive is made of: "constat.json" first, then the screenshots.
struct StoredZipInput {
    // The UTF-8 bytes of "constat.json".
    QByteArray constatJsonBytes;
    // Entry name ("screenshots/capture_" + position + ".png") and PNG bytes, in capture order.
    std::vector<std::pair<QString, QByteArray>> screenshotEntries;
};

} // namespace quorvantis::web_capture
