#include "web_capture/report/screenshot_file.h"

#include <QImageReader>

namespace quorvantis::web_capture {

// Both read the picture by its bytes, whatever its name ends with.

QSize screenshotFileSize(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.canRead() ? reader.size() : QSize();
}

QImage readScreenshotFile(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace quorvantis::web_capture
