#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

namespace quorvantis::testing {

// The PNG of a page screenshot of size: its colour with a white block at the top left, so that a copy
// drawn elsewhere can be told apart from another page's.
inline QByteArray pageScreenshotPng(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(
        QRect(size.width() / 16, size.height() / 9, size.width() * 5 / 16, size.height() * 2 / 9), Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace quorvantis::testing
