// A capsule signed with a real ML-DSA-87 identity: an outside decoder rebuilds what was signed, and our
// verifier accepts the signature over those rebuilt bytes only.
#include "../../support/await_task.h"
#include "../../support/python_runner.h"
#include "cose_sign1.h"
#include "pqc_service.h"

#include <gtest/gtest.h>

using quorvantis::identity::kMlDsa87Algorithm;
using quorvantis::identity::PqcService;
using quorvantis::proofs::CborValue;
using quorvantis::proofs::coseSign1Encode;
using quorvantis::testing::awaitTask;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// argv: message hex. Prints the Sig_structure rebuilt from the decoded message, then the signature.
constexpr char kRebuildSigStructure[] = R"PY(
import sys, cbor2
outer = cbor2.loads(bytes.fromhex(sys.argv[1]))
protected, unprotected, payload, signature = outer.value
print(cbor2.dumps(["Signature1", protected, b"", payload]).hex())
print(signature.hex())
)PY";

// The script takes the message apart and builds the signed structure anew from the protected
// headers and payload it finds. If the verifier accepts the signature over that, the message
// carries all that a reader needs besides the public key.
TEST(CoseSign1WithMlDsa87, AnOutsideDecoderRebuildsWhatOurVerifierAccepts) {
    const auto python = PythonRunner::find({QStringLiteral("cbor2")});
    if (!python) {
        GTEST_SKIP() << "python3 with cbor2 is not available";
    }
    const PqcService service;
    const auto keyPair = awaitTask(service.derivePqcKeyPair(
        "abandon ability able about above absent absorb abstract absurd abuse access accident"));
    // The key pair holds its public key as hex text, while the encoder takes raw bytes.
    const QByteArray publicKey = QByteArray::fromHex(keyPair.publicKey.toLatin1());
    const CborValue payload = CborValue::Map{{"pcap", "0.2"}, {"fileHash", QString(64, QLatin1Char('a'))}};
    // The service returns the signature as hex, so it is decoded before it goes into the message.
    const QByteArray message = coseSign1Encode(payload, publicKey, [&](const QByteArray& toBeSigned) {
        return QByteArray::fromHex(service.signWithKeyPair(keyPair, toBeSigned).toLatin1());
    });

    const auto result =
        python->run(QString::fromLatin1(kRebuildSigStructure), {QString::fromLatin1(message.toHex())});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    // The first line is the rebuilt structure, the second the signature.
    ASSERT_EQ(lines.size(), 2);
    QByteArray sigStructure = QByteArray::fromHex(lines[0]);
    const QString signatureHex = QString::fromLatin1(lines[1]);
    // Two hex digits for each of the signature's 4627 bytes.
    EXPECT_EQ(signatureHex.size(), 2 * 4627);
    EXPECT_TRUE(service.verifyPqcSignature(QString(kMlDsa87Algorithm), sigStructure, keyPair.publicKey,
                                           signatureHex));
    // The payload is the structure's last element, so flipping the lowest bit of the final byte
    // changes the signed payload: the last 'a' of fileHash, 0x61, becomes 0x60.
    sigStructure[sigStructure.size() - 1] = static_cast<char>(sigStructure.back() ^ 1);
    EXPECT_FALSE(service.verifyPqcSignature(QString(kMlDsa87Algorithm), sigStructure, keyPair.publicKey,
                                            signatureHex));
}

} // namespace QV_UNIT_ID
} // namespace
