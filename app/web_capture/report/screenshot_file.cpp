#include "web_capture/report/screenshot_file.h"

#include <QImageReader>

namespace quorvantis::web_capture {

namespace {

// By its bytes, whatever its name ends with.
void decideByContent(QImageReader& reader) {
    reader.setDecideFormatFromContent(true);
}

} // namespace

QSize screenshotFileSize(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    QImageReader reader(path);
    decideByContent(reader);
    return reader.canRead() ? reader.size() : QSize();
}

QImage readScreenshotFile(const QString& path) {
    QImageReader reader(path);
    decideByContent(reader);
    return reader.read();
}

} // namespace quorvantis::web_capture
