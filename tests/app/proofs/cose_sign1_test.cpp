#include "../../support/python_runner.h"
#include "cose_sign1.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using quorvantis::proofs::CborValue;
using quorvantis::proofs::coseSign1Encode;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

constexpr qsizetype kMlDsa87PublicKeySize = 2592;
// 4627 is 0x1213, which is where the signature's head 59 12 13 in the expected message comes from.
// Changing it here means changing that literal and the script's length check.
constexpr qsizetype kMlDsa87SignatureSize = 4627;
// SHA-256 of kExporterPublicKey(), computed outside this code base.
constexpr char kExporterKeyId[] = "78b91acdc934546ac7822b9e9a0357c93fe06f495a145d40babb8ca5cae1ac03";
// These 22 characters give the text head 0x76 (0x60 + 22) used before it in the protected header.
const QByteArray kContentTypeHex = QByteArray("application/pcapc+cbor").toHex();

// Byte i is i modulo 256, so the key runs 00 to ff ten times and ends with 00 to 1f.
// kExporterKeyId is the digest of exactly these bytes and must be recomputed if the pattern or the
// size changes.
QByteArray exporterPublicKey() {
    // Left unfilled because the loop writes each position.
    QByteArray key(kMlDsa87PublicKeySize, Qt::Uninitialized);
    for (qsizetype i = 0; i < key.size(); ++i) {
        key[i] = static_cast<char>(i & 0xFF);
    }
    return key;
}

// Records what it was asked to sign and answers a fixed signature of the real signature's size.
struct RecordingSigner {
    QByteArray signedBytes;
    int calls = 0;

    QByteArray operator()(const QByteArray& toBeSigned) {
        signedBytes = toBeSigned;
        ++calls;
        return QByteArray(kMlDsa87SignatureSize, '\x5a');
    }
};

// Encodes to ten bytes: one for the map head, five for "pcap" and four for "0.2". That is the
// length in the head 0x4a in front of the payload.
CborValue smallPayload() {
    return CborValue::Map{{"pcap", "0.2"}};
}

TEST(CoseSign1, LaysOutTheSelfDescribedSignedMessage) {
    RecordingSigner signer;
    const QByteArray message = coseSign1Encode(smallPayload(), exporterPublicKey(), std::ref(signer));

    const QByteArray payloadHex = "a1"
                                  "6470636170"
                                  "63302e32";
    // Six bytes here and the 22 of the content type make 28, or 0x1c, hence the head 58 1c
    // wherever this header is embedded.
    const QByteArray protectedHex = "a2013831"
                                    "0376" +
                                    kContentTypeHex;
    // Reads as tag 55799, tag 18 and a list of four: the protected header as bytes, a map from 4
    // to the 32-byte key id, the payload as bytes, and the signature.
    const QByteArray expected = QByteArray::fromHex("d9d9f7"
                                                    "d2"
                                                    "84"
                                                    "581c" +
                                                    protectedHex +
                                                    "a1"
                                                    "04"
                                                    "5820" +
                                                    kExporterKeyId + "4a" + payloadHex + "591213" +
                                                    QByteArray(kMlDsa87SignatureSize, '\x5a').toHex());
    EXPECT_EQ(message.toHex().toStdString(), expected.toHex().toStdString());
    EXPECT_TRUE(message.startsWith(QByteArray::fromHex("d9d9f7d284581ca201383103 76")));

    // Sig_structure: ["Signature1", protected, empty external data, payload].
    const QByteArray sigStructure =
        QByteArray::fromHex("84"
                            "6a" +
                            QByteArray("Signature1").toHex() + "581c" + protectedHex +
                            "40"
                            "4a" +
                            payloadHex);
    // A second call could hide behind the recorded bytes, since each call overwrites them.
    EXPECT_EQ(signer.calls, 1);
    EXPECT_EQ(signer.signedBytes.toHex().toStdString(), sigStructure.toHex().toStdString());
}

TEST(CoseSign1, SignerFailurePassesThroughUnchanged) {
    // The return type has to be written out: a lambda that only throws would otherwise be deduced
    // to return void and not fit as a signer.
    const auto failing = [](const QByteArray&) -> QByteArray {
        throw std::runtime_error("clé indisponible");
    };
    try {
        coseSign1Encode(smallPayload(), exporterPublicKey(), failing);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "clé indisponible");
    }
}

TEST(CoseSign1, PayloadThatCannotBeEncodedIsNeverSigned) {
    RecordingSigner signer;
    // The double is what makes this payload unencodable; the first entry is valid.
    const CborValue payload = CborValue::Map{{"pcap", "0.2"}, {"level", 2.5}};
    try {
        coseSign1Encode(payload, exporterPublicKey(), std::ref(signer));
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "CBOR : type non pris en charge (double)");
    }
    // The payload must be encoded before the signer runs, so that a signature is not requested for
    // a message that cannot be built.
    EXPECT_EQ(signer.calls, 0);
}

// argv: message hex, signed bytes hex, public key hex. Decodes the message, checks its COSE_Sign1
// shape and headers, and rebuilds the Sig_structure from what it decoded.
constexpr char kCheckCoseSign1[] = R"PY(
import sys, hashlib, cbor2
message, signed, public_key = (bytes.fromhex(a) for a in sys.argv[1:4])
assert message[:3] == bytes.fromhex("d9d9f7"), "not self-described"
outer = cbor2.loads(message)
assert isinstance(outer, cbor2.CBORTag) and outer.tag == 18, outer
protected, unprotected, payload, signature = outer.value
assert cbor2.loads(protected) == {1: -50, 3: "application/pcapc+cbor"}, cbor2.loads(protected)
assert unprotected == {4: hashlib.sha256(public_key).digest()}, unprotected
assert cbor2.loads(payload) == {"pcap": "0.2", "created": "2026-12-15T21:00:00.000Z",
                                "exporter": {1: 7, 3: -50, -1: public_key}}, cbor2.loads(payload)
assert len(signature) == 4627
sig_structure = cbor2.dumps(["Signature1", protected, b"", payload])
assert sig_structure == signed, (sig_structure.hex(), signed.hex())
print("ok")
)PY";

TEST(CoseSign1, AnIndependentDecoderRebuildsWhatWasSigned) {
    const auto python = PythonRunner::find({QStringLiteral("cbor2")});
    if (!python) {
        GTEST_SKIP() << "python3 with cbor2 is not available";
    }
    const CborValue payload = CborValue::Map{
        {"pcap", "0.2"},
        {"created", "2026-12-15T21:00:00.000Z"},
        {"exporter", CborValue::Map{{1, 7}, {3, -50}, {-1, exporterPublicKey()}}},
    };
    RecordingSigner signer;
    const QByteArray message = coseSign1Encode(payload, exporterPublicKey(), std::ref(signer));
    // The script reads its arguments by position: message, signed bytes, public key.
    const auto result =
        python->run(QString::fromLatin1(kCheckCoseSign1),
                    {QString::fromLatin1(message.toHex()), QString::fromLatin1(signer.signedBytes.toHex()),
                     QString::fromLatin1(exporterPublicKey().toHex())});
    // A failed assert in the script ends it with a nonzero code, and its text on the error stream
    // holds the differing value.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.trimmed(), "ok");
}

} // namespace QV_UNIT_ID
} // namespace
