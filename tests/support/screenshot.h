#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace quorvantis::testing {

// Saves what widget shows at size as "<name>_<w>x<h>.png" in the folder named by QV_SCREENSHOT_DIR, for a
// person to look at; nothing happens when the variable is unset. The widget keeps the size.
inline void saveScreenshot(QWidget& widget, const QString& name, QSize size) {
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    widget.resize(size);
    // Two passes: the first lays out, the second paints what the layout settled on.
    QApplication::processEvents();
    QApplication::processEvents();
    QDir().mkpath(folder);
    widget.grab().save(
        QDir(folder).filePath(QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
}

} // namespace quorvantis::testing
