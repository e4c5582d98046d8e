#pragma once

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSize>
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
    // Two passes: the first lays out after a resize, the second paints what the layout settled on.
    QApplication::processEvents();
    QApplication::processEvents();
    QDir().mkpath(folder);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// The same at size, as "<name>_<w>x<h>.png"; the widget keeps the size, also when nothing is written.
inline void saveScreenshot(QWidget& widget, const QString& name, QSize size) {
    // Sized either way, so that what a test checks after it does not hang on the variable.
    widget.resize(size);
    if (qEnvironmentVariable("QV_SCREENSHOT_DIR").isEmpty()) {
        return;
    }
    saveScreenshot(widget, QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
}

// What the display shows where window is, windows of their own above it included (a prompt centred over
// it, say), as name + ".png" in $QV_SCREENSHOT_DIR.
inline void saveScreenArea(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (folder.isEmpty() || window.screen() == nullptr) {
        return;
    }
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect area = window.frameGeometry();
    QDir().mkpath(folder);
    window.screen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace quorvantis::testing
