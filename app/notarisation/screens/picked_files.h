#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the new-notarisation screen and its layouts read of the files a user picked. Lengths are read
// from the file system at every call; nothing is cached.
namespace quorvantis::notarisation::picked_files {

// The part of path after its last "/" or "\", or the whole path when it has neither.
QString baseFileName(const QString& path);
// The file's length now, or none when it cannot be read.
std::optional<qint64> currentLength(const QString& path);
// The sum of the lengths that can be read.
qint64 totalBytes(const QStringList& paths);
// old followed by every path of added that old does not hold yet, in added's order, once.
QStringList addPickedFiles(const QStringList& old, const QStringList& added);

} // namespace quorvantis::notarisation::picked_files
