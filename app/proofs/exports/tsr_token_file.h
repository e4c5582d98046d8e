#pragma once

#include <QByteArray>
#include <QString>

namespace quorvantis::proofs {

// The token file handed to the share sheet: "quorvantis_" + the first 8 characters of the fingerprint +
// ".tsr" in a folder of the temporary folder that only this user may enter (0700, owned by the user,
// not a link), so nobody can plant a link under the fixed name. An earlier file of that name is replaced;
// the write never follows a link.
class TsrTokenFile {
public:
    static QString fileName(const QString& fileHash);
    // The path written; throws AppException when the folder is not private or the write fails.
    static QString write(const QString& fileHash, const QByteArray& token, const QString& temporaryFolder);
};

} // namespace quorvantis::proofs
