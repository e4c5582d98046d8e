#include "notarisation/screens/picked_files.h"

#include <QFileInfo>

namespace quorvantis::notarisation::picked_files {

QString baseFileName(const QString& path) {
    const qsizetype separator =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return separator < 0 ? path : path.mid(separator + 1);
}

std::optional<qint64> currentLength(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        return std::nullopt;
    }
    return info.size();
}

qint64 totalBytes(const QStringList& paths) {
    qint64 total = 0;
    for (const QString& path : paths) {
        total += currentLength(path).value_or(0);
    }
    return total;
}

QStringList addPickedFiles(const QStringList& old, const QStringList& added) {
    QStringList result = old;
    for (const QString& path : added) {
        if (!result.contains(path)) {
            result.append(path);
        }
    }
    return result;
}

} // namespace quorvantis::notarisation::picked_files
