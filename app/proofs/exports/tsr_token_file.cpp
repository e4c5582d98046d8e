/*
 * Names a token file after the start of its fingerprint, as in "quorvantis_0a1b2c3d.tsr", and
 * leaves the folder checks and the write to PrivateTemporaryFile, under "tokens".
 */
#include "proofs/exports/tsr_token_file.h"

#include "proofs/exports/private_temporary_file.h"

namespace quorvantis::proofs {

QString TsrTokenFile::fileName(const QString& fileHash) {
    return QStringLiteral("quorvantis_") + fileHash.left(8) + QStringLiteral(".tsr");
}

QString TsrTokenFile::write(const QString& fileHash, const QByteArray& token,
                            const QString& temporaryFolder) {
    return PrivateTemporaryFile::write(temporaryFolder, QStringLiteral("tokens"), fileName(fileHash), token);
}

} // namespace quorvantis::proofs
