// The capsule's content rules, and the capsule file read back by outside decoders: cbor2 for the
// structure and @noble/post-quantum for both ML-DSA-87 signatures.
#include "../../../support/await_task.h"
#include "../../../support/export_artifacts.h"
#include "../../../support/noble_verifier.h"
#include "../../../support/python_runner.h"
#include "cose_sign1.h"
#include "errors/app_exception.h"
#include "errors/format_error.h"
#include "pqc_service.h"
#include "proofs/capsule/capsule_files.h"
#include "proofs/capsule/proof_capsule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using quorvantis::identity::PqcService;
using quorvantis::identity::ZipArchive;
using quorvantis::identity::ZipEntry;
using quorvantis::notarisation::AnchoringType;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::buildProofCapsule;
using quorvantis::proofs::capsulePayloadToMap;
using quorvantis::proofs::CborValue;
using quorvantis::proofs::coseSign1Encode;
using quorvantis::proofs::findMetadataJson;
using quorvantis::proofs::hexToBytes;
using quorvantis::proofs::pcapFileName;
using quorvantis::proofs::ProofCapsule;
using quorvantis::proofs::tokenHasImprint;
using quorvantis::testing::awaitTask;
using quorvantis::testing::NobleVerifier;
using quorvantis::testing::PythonRunner;

namespace {
namespace QV_UNIT_ID {

// Starts from a valid record, changes it for the case at hand, builds the capsule and checks the
// keys of its payload or the exact error message. Smaller tests cover the imprint search, hex
// decoding, the file name and the choice of the metadata entry. The last test runs the whole
// chain: the capsule becomes a payload map, is signed and encoded, then decoded in Python, and the
// bytes read back there go to the signature checks in Node. It skips the part whose tool is not
// installed.
const QString kFileHash = QStringLiteral("3f4e5d6c7b8a99887766554433221100ffeeddccbbaa00112233445566778899");
const QByteArray kTelemetry = QByteArray("{\"gps\":[48.85,2.35],\"sensors\":\"accéléromètre\"}");
// These 19 bytes come before a SHA-256 digest in a DER DigestInfo. The second byte, 0x31, is the
// length of what follows it: 49 bytes, made of the other 17 here and the 32 of the digest.
const QByteArray kDigestInfoPrefix = QByteArray::fromHex("3031300d060960864801650304020105000420");

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The imprint JSON written out by hand, so a change in how the code builds it shows here.
QByteArray imprintOf(const NotarisationRecord& record) {
    // The hash depends on the exact text: keys in alphabetical order, no spaces, values in the
    // record's own letter case. The four-argument arg fills the places in one pass, so a percent
    // sign in a value is not expanded again.
    const QString json =
        QStringLiteral(R"({"fileHash":"%1","pqcAlgorithm":"%2","publicKey":"%3","signature":"%4","v":1})")
            .arg(record.fileHash, record.pqcAlgorithm, record.publicKey, record.signature);
    return kDigestInfoPrefix + QCryptographicHash::hash(json.toUtf8(), QCryptographicHash::Sha256);
}

QString sealJson(const QString& envelopeSha256) {
    return QStringLiteral(R"({"pcap":"0.2","level":"N2","platform":"linux","securityLevel":"software",)"
                          R"("keyId":"clé-1","attestationB64":"YXR0ZXN0","envelopeSha256":"%1"})")
        .arg(envelopeSha256);
}

// Carries neither seal nor timestamp, so the plain payload has six keys and a case adds what it
// needs. The key and signature are three bytes long, which the build accepts.
NotarisationRecord anchoredRecord() {
    NotarisationRecord record;
    record.id = QStringLiteral("p1");
    record.title = QStringLiteral("Contrat");
    record.fileName = QStringLiteral("contrat.zip");
    record.fileHash = kFileHash;
    record.txid = QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123456789_-ABCDE");
    record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
    record.publicKey = QStringLiteral("0a1b2c");
    record.signature = QStringLiteral("d4e5f6");
    record.anchoringType = AnchoringType::fullArchive;
    record.assuranceLevel = QStringLiteral("N2");
    return record;
}

QString tokenB64(const QByteArray& token) {
    return QString::fromLatin1(token.toBase64());
}

// Keeps the map's own order, so comparing the result with a list checks the order of the keys as
// well as their names. A key that is not text makes std::get throw.
std::vector<QString> keysOf(const CborValue& map) {
    std::vector<QString> keys;
    for (const auto& [key, value] : std::get<CborValue::Map>(map.variant())) {
        keys.push_back(std::get<QString>(key.variant()));
    }
    return keys;
}

// Returns a reference into the map it is given, so that map must stay alive while the result is
// used. A missing name throws.
const CborValue& member(const CborValue& map, const QString& name) {
    for (const auto& [key, value] : std::get<CborValue::Map>(map.variant())) {
        if (std::get<QString>(key.variant()) == name) {
            return value;
        }
    }
    throw std::out_of_range(name.toStdString());
}

TEST(ProofCapsule, BuildFollowsItsPreconditionsAndTakesATokenOnlyWhenStampedOk) {
    // The imprint sits between other bytes, so it has to be searched for. It fits the cases that
    // use it because they leave fileHash, pqcAlgorithm, publicKey and signature as they are.
    const QByteArray goodToken = QByteArray("\x30\x82") + imprintOf(anchoredRecord()) + QByteArray("tail");
    const struct {
        const char* name;
        std::function<void(NotarisationRecord&)> change;
        std::optional<QByteArray> telemetry;
        QString error; // empty: the build succeeds
        // This is the order in the map before encoding. The file has its keys sorted, which is why
        // the last test expects another order.
        std::vector<QString> keys;
        std::vector<QString> timestampKeys;
    } cases[] = {
        {"no txid, even with a bad seal and a bad token",
         [](NotarisationRecord& r) {
             // The seal's digest is malformed too and telemetry is passed, yet the message is
             // about anchoring, so the txid check comes before errors about the seal.
             r.txid.reset();
             r.hardwareSealPublicJson = sealJson(QStringLiteral("zz"));
             r.tsSignatureB64 = QStringLiteral("***");
         },
         kTelemetry,
         QStringLiteral("Seule une preuve ancrée peut être exportée."),
         {},
         {}},
        {"empty txid",
         [](NotarisationRecord& r) { r.txid = QString(); },
         std::nullopt,
         QStringLiteral("Seule une preuve ancrée peut être exportée."),
         {},
         {}},
        {"telemetry without a seal",
         [](NotarisationRecord&) {},
         kTelemetry,
         QStringLiteral("La télémétrie exige un scellé matériel."),
         {},
         {}},
        {"telemetry with a seal of another envelope",
         [](NotarisationRecord& r) { r.hardwareSealPublicJson = sealJson(sha256Hex("autre")); },
         kTelemetry,
         QStringLiteral("La télémétrie ne correspond pas au scellé matériel."),
         {},
         {}},
        {"telemetry matching a seal written in upper case",
         [](NotarisationRecord& r) { r.hardwareSealPublicJson = sealJson(sha256Hex(kTelemetry).toUpper()); },
         kTelemetry,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure", "seal", "telemetry"},
         {}},
        {"seal exported without telemetry",
         [](NotarisationRecord& r) { r.hardwareSealPublicJson = sealJson(sha256Hex(kTelemetry)); },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure", "seal"},
         {}},
        {"seal that is no JSON object counts as none",
         [](NotarisationRecord& r) { r.hardwareSealPublicJson = QStringLiteral("[1,2]"); },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure"},
         {}},
        // Copying its values into the capsule once overflowed the stack.
        {"seal nested 100000 deep counts as none",
         [](NotarisationRecord& r) {
             // The brackets balance and the digest is valid, so this is well-formed JSON and its
             // depth alone makes the seal count as absent.
             r.hardwareSealPublicJson =
                 QStringLiteral(R"({"envelopeSha256":"%1","pcap":)").arg(sha256Hex(kTelemetry)) +
                 QString(100000, u'[') + QString(100000, u']') + QLatin1Char('}');
         },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure"},
         {}},
        {"seal with a malformed digest",
         [](NotarisationRecord& r) { r.hardwareSealPublicJson = sealJson(QStringLiteral("abc")); },
         std::nullopt,
         QStringLiteral("Texte hexadécimal invalide."),
         {},
         {}},
        {"status \"OK\" is not ok",
         [&](NotarisationRecord& r) {
             // The same token is accepted under ok, so leaving it out here shows that the status
             // is compared with its letter case.
             r.timestampStatus = QStringLiteral("OK");
             r.tsSignatureB64 = tokenB64(goodToken);
         },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure"},
         {}},
        {"status \"ok \" is not ok",
         [&](NotarisationRecord& r) {
             r.timestampStatus = QStringLiteral("ok ");
             r.tsSignatureB64 = tokenB64(goodToken);
         },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure"},
         {}},
        {"ok with an empty token",
         [](NotarisationRecord& r) {
             // An empty token drops the timestamp without an error, unlike the malformed base64 in
             // a case further down.
             r.timestampStatus = QStringLiteral("ok");
             r.tsSignatureB64 = QString();
         },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure"},
         {}},
        {"ok with a token and no addendum",
         [&](NotarisationRecord& r) {
             // Without an addendum its key is left out altogether and not written as null, as
             // disclosure is in the full file.
             r.timestampStatus = QStringLiteral("ok");
             r.tsSignatureB64 = tokenB64(goodToken);
         },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure", "timestamp"},
         {"token", "imprint"}},
        {"ok with a token and an addendum",
         [&](NotarisationRecord& r) {
             r.timestampStatus = QStringLiteral("ok");
             r.tsSignatureB64 = tokenB64(goodToken);
             r.timestampAddendumTxid = QStringLiteral("addendum");
         },
         std::nullopt,
         {},
         {"pcap", "created", "exporter", "proof", "pq", "disclosure", "timestamp"},
         {"token", "imprint", "addendumTxid"}},
        {"token that is not base64",
         [](NotarisationRecord& r) {
             r.timestampStatus = QStringLiteral("ok");
             r.tsSignatureB64 = QStringLiteral("pas du base64!");
         },
         std::nullopt,
         QStringLiteral("Texte base64 invalide."),
         {},
         {}},
        {"odd-length signature",
         [](NotarisationRecord& r) { r.signature = QStringLiteral("abc"); },
         std::nullopt,
         QStringLiteral("Texte hexadécimal invalide."),
         {},
         {}},
        {"public key that is not hex",
         [](NotarisationRecord& r) { r.publicKey = QStringLiteral("0g"); },
         std::nullopt,
         QStringLiteral("Texte hexadécimal invalide."),
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so a seal or token set by one cannot leak into the next.
        NotarisationRecord record = anchoredRecord();
        c.change(record);
        if (!c.error.isEmpty()) {
            try {
                buildProofCapsule(record, QStringLiteral("2026-03-01T09:15:02.123Z"), "key", c.telemetry);
                ADD_FAILURE() << "the build succeeded";
            } catch (const quorvantis::framework::AppException& error) {
                EXPECT_EQ(error.message(), c.error);
            }
            continue;
        }
        const ProofCapsule capsule =
            buildProofCapsule(record, QStringLiteral("2026-03-01T09:15:02.123Z"), "key", c.telemetry);
        const CborValue payload = capsulePayloadToMap(capsule);
        EXPECT_EQ(keysOf(payload), c.keys);
        if (!c.timestampKeys.empty()) {
            const CborValue& timestamp = member(payload, QStringLiteral("timestamp"));
            EXPECT_EQ(keysOf(timestamp), c.timestampKeys);
            EXPECT_EQ(std::get<QByteArray>(member(timestamp, QStringLiteral("token")).variant()), goodToken);
            EXPECT_EQ(std::get<std::int64_t>(member(timestamp, QStringLiteral("imprint")).variant()), 1);
        }
    }
}

TEST(ProofCapsule, AssuranceCodeAnchoringAndHexFieldsComeFromTheRecord) {
    // A missing value, n2 in lower case and N2 with a trailing space all fall back to N1, while an
    // exact N3 is kept. The stored text is neither trimmed nor changed in case.
    const struct {
        std::optional<QString> stored;
        const char* code;
    } levels[] = {{std::nullopt, "N1"},
                  {QStringLiteral("n2"), "N1"},
                  {QStringLiteral("N3"), "N3"},
                  {QStringLiteral("N2 "), "N1"}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.code);
        NotarisationRecord record = anchoredRecord();
        record.assuranceLevel = level.stored;
        record.fileHash = kFileHash.toUpper();
        const ProofCapsule capsule = buildProofCapsule(record, QStringLiteral("t"), "key", std::nullopt);
        EXPECT_EQ(capsule.assuranceLevel, QString::fromLatin1(level.code));
        EXPECT_EQ(capsule.fileHash, QByteArray::fromHex(kFileHash.toLatin1()));
        EXPECT_EQ(capsule.anchoringType, QStringLiteral("fullArchive"));
        EXPECT_EQ(capsule.pqPublicKey, QByteArray::fromHex("0a1b2c"));
        EXPECT_EQ(capsule.pqSignature, QByteArray::fromHex("d4e5f6"));
    }
}

TEST(TokenHasImprint, FindsTheWholeDigestInfoAnywhereAndNothingLess) {
    const NotarisationRecord record = anchoredRecord();
    NotarisationRecord upperCase = record;
    // The fingerprint's bytes stay the same, but the imprint hashes the JSON text, where the hex
    // is now in capitals, so this record has another imprint.
    upperCase.fileHash = kFileHash.toUpper();
    const QByteArray imprint = imprintOf(record);
    // The first token has 300 + 51 = 351 bytes, so the match starts at the last offset where it
    // can fit. Taking left(50) gives the 19 prefix bytes and 31 of the 32 digest bytes, one short
    // of a match. With mid(19) the digest is complete, but 19 zero bytes stand where the prefix
    // belongs.
    const struct {
        const char* name;
        const NotarisationRecord& record;
        QByteArray token;
        int expected;
    } cases[] = {
        {"imprint at the very end", record, QByteArray(300, '\x07') + imprint, 1},
        {"imprint at the very start", record, imprint + QByteArray(3, '\x00'), 1},
        {"prefix and 31 digest bytes at the end", record, QByteArray(10, '\x01') + imprint.left(50), 0},
        {"digest without the DigestInfo prefix", record, QByteArray(19, '\x00') + imprint.mid(19), 0},
        {"imprint of the lower-case JSON for an upper-case record", upperCase, imprint, 0},
        {"imprint of the upper-case JSON", upperCase, imprintOf(upperCase), 1},
        {"empty token", record, QByteArray(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tokenHasImprint(c.record, c.token), c.expected);
    }
}

TEST(CapsuleFiles, HexNamesAndTheMetadataEntry) {
    EXPECT_EQ(hexToBytes(QStringLiteral("00ffAb")), QByteArray::fromHex("00ffab"));
    EXPECT_EQ(hexToBytes(QString()), QByteArray());
    // The two spaces and é0 are two characters long, so they pass a check for even length and must
    // be refused for their characters. QByteArray::fromHex skips characters that are not hex, so
    // it would not report them by itself.
    for (const char* bad : {"abc", "0g", "  ", "é0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(hexToBytes(QString::fromUtf8(bad)), quorvantis::framework::FormatError);
    }
    EXPECT_EQ(pcapFileName(kFileHash), QStringLiteral("preuve_3f4e5d6c7b8a.pcapc"));

    // The two wrong entries come first, so a lookup by the end of the name or without regard to
    // case would return nested or case instead of exact.
    const ZipArchive archive{{{QStringLiteral("files/metadata.json"), "nested"},
                              {QStringLiteral("METADATA.JSON"), "case"},
                              {QStringLiteral("metadata.json"), "exact"}}};
    ASSERT_TRUE(findMetadataJson(archive));
    EXPECT_EQ(findMetadataJson(archive)->bytes, QByteArray("exact"));
    EXPECT_FALSE(findMetadataJson(ZipArchive{{{QStringLiteral("files/metadata.json"), "nested"}}}));
}

// argv: capsule hex. Prints a JSON report of what an outside CBOR decoder sees.
constexpr char kReadCapsule[] = R"PY(
import sys, json, hashlib, cbor2
data = bytes.fromhex(sys.argv[1])
top = cbor2.loads(data)
# cbor2 takes the self-described tag 55799 off; its three bytes must open the file.
assert data[:3] == bytes.fromhex("d9d9f7"), data[:3].hex()
assert isinstance(top, cbor2.CBORTag) and top.tag == 18, top
protected, unprotected, payload, signature = top.value
p = cbor2.loads(payload)
report = {
    "protected": protected.hex(),
    "protectedMap": {str(k): v for k, v in cbor2.loads(protected).items()},
    "unprotectedKeys": list(unprotected.keys()),
    "kid": unprotected[4].hex(),
    "topKeys": list(p.keys()),
    "proofKeys": list(p["proof"].keys()),
    "anchoringKeys": list(p["proof"]["anchoring"].keys()),
    "pqKeys": list(p["pq"].keys()),
    "timestampKeys": list(p["timestamp"].keys()) if "timestamp" in p else [],
    "exporterKeys": list(p["exporter"].keys()),
    "exporterHeader": [p["exporter"][1], p["exporter"][3]],
    "exporterKey": p["exporter"][-1].hex(),
    "kidMatches": hashlib.sha256(p["exporter"][-1]).digest() == unprotected[4],
    "canonical": cbor2.dumps(cbor2.CBORTag(55799, top), canonical=True) == data,
    "payloadCanonical": cbor2.dumps(p, canonical=True) == payload,
    "sigStructure": cbor2.dumps(["Signature1", protected, b"", payload]).hex(),
    "signature": signature.hex(),
    "fileHash": p["proof"]["fileHash"].hex(),
    "pqPublicKey": p["pq"]["publicKey"].hex(),
    "pqSignature": p["pq"]["signature"].hex(),
    "created": p["created"],
    "disclosure": p["disclosure"],
    "imprint": p["timestamp"]["imprint"] if "timestamp" in p else None,
    "sealKeys": list(p["seal"].keys()) if "seal" in p else [],
    "telemetry": p["telemetry"].hex() if "telemetry" in p else None,
}
print(json.dumps(report))
)PY";

TEST(ProofCapsuleFile, OutsideDecodersReadItAndAnIndependentMlDsa87AcceptsBothSignatures) {
    const auto python = PythonRunner::find({QStringLiteral("cbor2")});
    if (!python) {
        GTEST_SKIP() << "python3 with cbor2 is not available";
    }
    const PqcService pqc;
    // The prover signs the fingerprint and the exporter signs the capsule. Two different phrases
    // give two key pairs, so mixing up the keys makes a signature check fail.
    const auto prover = awaitTask(pqc.derivePqcKeyPair(
        QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow")));
    const auto exporter = awaitTask(pqc.derivePqcKeyPair(QStringLiteral(
        "abandon ability able about above absent absorb abstract absurd abuse access accident")));
    NotarisationRecord record = anchoredRecord();
    record.publicKey = prover.publicKey;
    // Signs the 32 decoded bytes, not the hex text. The key and signature have to be set before
    // imprintOf runs below, since both are part of the JSON it hashes.
    record.signature = pqc.signWithKeyPair(prover, QByteArray::fromHex(kFileHash.toLatin1()));
    record.timestampStatus = QStringLiteral("ok");
    record.tsSignatureB64 = tokenB64(QByteArray("\x30\x82\x01\x00") + imprintOf(record));
    record.timestampAddendumTxid = QStringLiteral("Zyxwvutsrqponmlkjihgfedcba9876543210_-ZYXWV");
    record.hardwareSealPublicJson = sealJson(sha256Hex(kTelemetry));
    const QByteArray exporterKey = hexToBytes(exporter.publicKey);
    const ProofCapsule capsule =
        buildProofCapsule(record, QStringLiteral("2026-03-01T09:15:02.123Z"), exporterKey, kTelemetry);
    // The encoder leaves signing to this callback: it passes in the bytes to be signed and gets
    // the raw signature back, decoded from the hex that signWithKeyPair returns.
    const QByteArray file =
        coseSign1Encode(capsulePayloadToMap(capsule), exporterKey, [&](const QByteArray& tbs) {
            return hexToBytes(pqc.signWithKeyPair(exporter, tbs));
        });
    quorvantis::testing::keepExportArtifact(pcapFileName(record.fileHash), file);

    // Hex keeps the file intact on the command line, where an argument cannot contain a zero byte.
    const auto result = python->run(QString::fromLatin1(kReadCapsule), {QString::fromLatin1(file.toHex())});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(result.out).object();
    // Turns JSON numbers into text, which is why integer keys such as 4 and -1 are compared as
    // strings.
    const auto list = [&](const char* key) {
        return report.value(QLatin1String(key)).toVariant().toStringList();
    };
    // In hex, a2 opens a map of two pairs: 01 with 3831, which is -1 - 49 = -50, and 03 with 76, a
    // text of 22 bytes, followed by the media type itself. The same -50 comes back in the
    // exporter's key below.
    EXPECT_EQ(report.value("protected").toString(),
              QStringLiteral("a20138310376") +
                  QString::fromLatin1(QByteArray("application/pcapc+cbor").toHex()));
    EXPECT_EQ(list("unprotectedKeys"), QStringList{QStringLiteral("4")});
    EXPECT_TRUE(report.value("kidMatches").toBool());
    EXPECT_EQ(report.value("kid").toString(), sha256Hex(exporterKey));
    // Canonical order puts shorter keys first and sorts equal lengths by their bytes: pq has 2
    // letters, pcap and seal 4, proof 5, and telemetry comes before timestamp because e is less
    // than i.
    EXPECT_EQ(list("topKeys"), (QStringList{"pq", "pcap", "seal", "proof", "created", "exporter", "telemetry",
                                            "timestamp", "disclosure"}));
    EXPECT_EQ(list("proofKeys"), (QStringList{"fileHash", "anchoring", "assuranceLevel"}));
    EXPECT_EQ(list("anchoringKeys"), (QStringList{"txid", "type", "network"}));
    EXPECT_EQ(list("pqKeys"), (QStringList{"alg", "publicKey", "signature"}));
    EXPECT_EQ(list("timestampKeys"), (QStringList{"token", "imprint", "addendumTxid"}));
    EXPECT_EQ(list("exporterKeys"), (QStringList{"1", "3", "-1"}));
    EXPECT_EQ(list("exporterHeader"), (QStringList{"7", "-50"}));
    EXPECT_EQ(list("sealKeys"), (QStringList{"pcap", "keyId", "level", "platform", "attestation",
                                             "securityLevel", "envelopeSha256"}));
    // cbor2 encodes the decoded values again in canonical form, with tag 55799 put back, and must
    // arrive at the same bytes. The payload is a byte string inside that structure, so it needs
    // its own comparison.
    EXPECT_TRUE(report.value("canonical").toBool());
    EXPECT_TRUE(report.value("payloadCanonical").toBool());
    EXPECT_EQ(report.value("fileHash").toString(), kFileHash);
    EXPECT_EQ(report.value("created").toString(), QStringLiteral("2026-03-01T09:15:02.123Z"));
    // The key is in the file with a null value; for a key absent from the report, isNull would be
    // false.
    EXPECT_TRUE(report.value("disclosure").isNull());
    EXPECT_EQ(report.value("imprint").toInt(), 1);
    EXPECT_EQ(report.value("telemetry").toString(), QString::fromLatin1(kTelemetry.toHex()));

    // Placed after the structure checks, so those have already run when node is absent.
    const auto noble = NobleVerifier::find();
    if (!noble) {
        GTEST_SKIP() << "node with @noble/post-quantum is not installed (scripts/setup installs it)";
    }
    // Python puts this together from the decoded parts, so the signature is checked over bytes
    // that do not come straight from the encoder's callback. It is not const because a bit is
    // changed below.
    QByteArray sigStructure = QByteArray::fromHex(report.value("sigStructure").toString().toLatin1());
    const QByteArray signature = QByteArray::fromHex(report.value("signature").toString().toLatin1());
    const QByteArray pqKey = QByteArray::fromHex(report.value("pqPublicKey").toString().toLatin1());
    const QByteArray pqSignature = QByteArray::fromHex(report.value("pqSignature").toString().toLatin1());
    QByteArray fingerprint = QByteArray::fromHex(report.value("fileHash").toString().toLatin1());
    // ML-DSA-87 signatures have a fixed size of 4627 bytes.
    EXPECT_EQ(signature.size(), 4627);
    EXPECT_EQ(noble->verify(exporterKey, sigStructure, signature), true);
    EXPECT_EQ(noble->verify(pqKey, fingerprint, pqSignature), true);
    // Flipping the lowest bit of one byte must turn the answer to false, which shows that the
    // verifier does not accept whatever it is given.
    sigStructure[sigStructure.size() / 2] = static_cast<char>(sigStructure.at(sigStructure.size() / 2) ^ 1);
    EXPECT_EQ(noble->verify(exporterKey, sigStructure, signature), false);
    // The first byte goes from 0x3f to 0x3e, and the prover's signature no longer fits.
    fingerprint[0] = static_cast<char>(fingerprint.at(0) ^ 1);
    EXPECT_EQ(noble->verify(pqKey, fingerprint, pqSignature), false);
}

} // namespace QV_UNIT_ID
} // namespace
