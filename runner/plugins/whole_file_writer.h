#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::runner {

// Writes the bytes to path through a temporary file that replaces it only once complete, so a failure
// leaves no partial file. The null string on success, else the reason.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quorvantis::runner
