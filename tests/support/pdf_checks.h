#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quorvantis::testing {

// The output of a poppler tool run on pdf with arguments before the file; empty when it does not run.
inline QString popplerOutput(const QString& tool, const QByteArray& pdf, const QStringList& arguments = {}) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("doc.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(tool, QStringList(arguments) << file.fileName());
    EXPECT_TRUE(process.waitForFinished(20000)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The value pdfinfo gives for field ("Title", "Pages", ...), or none.
inline std::optional<QString> pdfinfoValue(const QByteArray& pdf, const QString& field) {
    for (const QString& line : popplerOutput(QStringLiteral("pdfinfo"), pdf).split(u'\n')) {
        if (line.startsWith(field + u':')) {
            return line.mid(field.size() + 1).trimmed();
        }
    }
    return std::nullopt;
}

// The page count poppler's pdfinfo reads in pdf; -1 when it reads none.
inline int pdfinfoPages(const QByteArray& pdf) {
    const std::optional<QString> pages = pdfinfoValue(pdf, QStringLiteral("Pages"));
    return pages ? pages->toInt() : -1;
}

// One image of a PDF as pdfimages -list tells it.
struct PdfImage {
    int page;
    int width;
    int height;
    bool operator==(const PdfImage&) const = default;
};

inline std::vector<PdfImage> pdfImages(const QByteArray& pdf) {
    std::vector<PdfImage> images;
    const QStringList lines =
        popplerOutput(QStringLiteral("pdfimages"), pdf, {QStringLiteral("-list")}).split(u'\n');
    // Two header lines, then "page num type width height ...".
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList columns = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (columns.size() >= 5) {
            images.push_back({columns[0].toInt(), columns[3].toInt(), columns[4].toInt()});
        }
    }
    return images;
}

// The share of a drawn page's pixels that are painted dark: text and bars give some; a blank page, white
// or left transparent, none.
inline double darkShare(const QImage& image) {
    qint64 dark = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            dark += qAlpha(pixel) > 128 && qGray(pixel) < 100 ? 1 : 0;
        }
    }
    return double(dark) / std::max(1, (image.width() / 2) * (image.height() / 2));
}

} // namespace quorvantis::testing
