#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::proofs {

// Files handed to other applications (the share sheet, the desktop's PDF viewer) under fixed names:
// written into "quorvantis-<purpose>-<uid>" of the temporary folder, a folder only this user may enter
// (0700, owned by the user, not a link), so nobody can plant a link under the fixed name or read the
// file. An earlier file of that name is replaced; the write never follows a link.
class PrivateTemporaryFile {
public:
    // The path written; throws AppException when the folder is not private or the write fails.
    static QString write(const QString& temporaryFolder, const QString& purpose, const QString& fileName,
                         const QByteArray& bytes);
};

} // namespace quorvantis::proofs
