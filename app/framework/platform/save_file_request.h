#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvantis::framework {

// What the save dialog shows and writes: its title, the suggested file name, the allowed extensions
// (without dot, the first added to a name that has none) and the bytes.
struct SaveFileRequest {
    QString title;
    QString suggestedName;
    QStringList extensions;
    QByteArray bytes;
};

} // namespace quorvantis::framework
