/*
 * Saves bytes through QSaveFile, where commit() is the step that puts them at the path.
 */
#include "whole_file_writer.h"

#include <QSaveFile>

namespace quorvantis::runner {

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelling, to keep the failed write's reason.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    return file.commit() ? QString() : file.errorString();
}

} // namespace quorvantis::runner
