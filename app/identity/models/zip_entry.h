#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::identity {

// One entry of a decoded ZIP. The name is data from the file, never a trusted path.
struct ZipEntry {
    QString name;
    QByteArray bytes;

    bool isDirectory() const { return name.endsWith(u'/'); }
};

} // namespace quorvantis::identity
