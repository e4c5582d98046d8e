#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// The page count poppler's pdfinfo reads in pdf; -1 when it reads none.
inline int pdfinfoPages(const QByteArray& pdf) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("doc.pdf")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file.fileName()});
    EXPECT_TRUE(pdfinfo.waitForFinished(20000));
    for (const QString& line : QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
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

// Runs a tool to its end with input on its standard input; its standard output as UTF-8.
inline QString runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << program.toStdString();
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A written PDF and what poppler reads of it, so checks do not trust our own writer.
struct ReadPdf {
    QString path;
    QString info;
    QString fonts;
    QString text;
    // The text with each printed line kept whole, so a row's label and value share a line.
    QString layout;
    QString images;

    int pages() const {
        static const QRegularExpression pattern(QStringLiteral("Pages:\\s+(\\d+)"));
        return pattern.match(info).captured(1).toInt();
    }
    // Whether a line shows the words of expected, in reading order or, as poppler gives right-to-left
    // lines, in visual order.
    bool hasLine(const QString& expected) const { return showsLine(text, expected); }
    bool hasLayoutLine(const QString& expected) const { return showsLine(layout, expected); }
    static bool showsLine(const QString& text, const QString& expected) {
        static const QRegularExpression controls(
            QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
        const auto words = [](QString line) {
            return line.replace(controls, QStringLiteral(" "))
                .normalized(QString::NormalizationForm_KC)
                .split(u' ', Qt::SkipEmptyParts);
        };
        const QStringList wanted = words(expected);
        QStringList reversed(wanted.rbegin(), wanted.rend());
        for (const QString& line : text.split(u'\n')) {
            const QStringList shown = words(line);
            if (shown == wanted || shown == reversed) {
                return true;
            }
        }
        return false;
    }
    QStringList lines() const {
        QStringList trimmed;
        for (const QString& line : text.split(u'\n')) {
            trimmed << line.trimmed();
        }
        return trimmed;
    }
    // The rows of "pdfimages -list" below its two header lines.
    int imageCount() const { return std::max(0, int(images.split(u'\n', Qt::SkipEmptyParts).size()) - 2); }
};

// Writes pdf as folder/name (kept for a look after the run) and reads it with poppler's tools.
inline ReadPdf readPdf(const QByteArray& pdf, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    ReadPdf read;
    read.path = QDir(folder).filePath(name);
    QFile file(read.path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    read.info = runTool(QStringLiteral("pdfinfo"), {read.path});
    read.fonts = runTool(QStringLiteral("pdffonts"), {read.path});
    read.text = runTool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-enc"), QStringLiteral("UTF-8"), read.path, QStringLiteral("-")});
    read.layout =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              QStringLiteral("-layout"), read.path, QStringLiteral("-")});
    read.images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), read.path});
    return read;
}

} // namespace quorvantis::testing
