// What the timestamp authority stamps, against a digest computed outside (python's json and hashlib).
#include "notarisation/models/stamped_proof.h"

#include <gtest/gtest.h>

namespace quorvantis::notarisation {
namespace {

TEST(StampedProof, IsTheSha256OfTheCompactJsonOfTheFourValues) {
    NotarisationRecord record;
    record.fileHash = QStringLiteral("ab").repeated(32);
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.publicKey = QStringLiteral("0a1b");
    record.signature = QStringLiteral("c2d3");
    // Values that are not stamped change nothing.
    record.title = QStringLiteral("Contrat");
    record.txid = QStringLiteral("Xy9_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-aB");
    EXPECT_EQ(StampedProof::json(record),
              QByteArray(R"({"fileHash":"abababababababababababababababababababababababababababababababab",)"
                         R"("pqcAlgorithm":"ML-DSA-87","publicKey":"0a1b","signature":"c2d3","v":1})"));
    EXPECT_EQ(StampedProof::digestHex(record),
              QStringLiteral("e1f22767023e45be18af7c2be30dc9c6c6939487666c1347e206ae0880d28059"));
    EXPECT_EQ(StampedProof::digest(record).toHex(), StampedProof::digestHex(record).toLatin1());
}

} // namespace
} // namespace quorvantis::notarisation
