#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace quorvantis::testing {

// Writes what widget shows to name + ".png" in the folder $QV_SCREENSHOT_DIR names, so a screen can be
// looked at; without that variable nothing is written.
inline void saveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    // Layouts settle in posted events after a resize.
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace quorvantis::testing
