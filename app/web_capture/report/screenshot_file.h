#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace quorvantis::web_capture {

// The picture's size from its file's header alone; an empty size when there is no readable picture.
QSize screenshotFileSize(const QString& path);
// The picture decoded, a null image when it cannot be.
QImage readScreenshotFile(const QString& path);

} // namespace quorvantis::web_capture
