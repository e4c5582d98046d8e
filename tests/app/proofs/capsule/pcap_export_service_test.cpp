// The capsule service: the identity it signs with, where it finds the capture telemetry and how it fails.
#include "../../../support/await_task.h"
#include "errors/app_exception.h"
#include "identity/services/archive_service.h"
#include "identity/services/encode_zip.h"
#include "identity/services/identity_service.h"
#include "pqc_service.h"
#include "proofs/capsule/capsule_files.h"
#include "proofs/capsule/pcap_export_service.h"
#include "shell/store/memory_box.h"
#include "shell/store/secure_box_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using quorvantis::identity::ArchiveService;
using quorvantis::identity::encodeZip;
using quorvantis::identity::IdentityService;
using quorvantis::identity::PqcService;
using quorvantis::identity::ZipEntry;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::proofs::hexToBytes;
using quorvantis::proofs::PcapExportService;
using quorvantis::shell::MemoryBox;
using quorvantis::shell::SecureBoxStore;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

// Encrypts an archive, caches it under its own hash and checks what the service reads back and
// which bytes it puts in a capsule. The hash links everything: it goes into the record, and from
// there into the cache file's name and the password keys. Services are built on demand around the
// same store, folder and user, so a change to the fixture reaches the next call. Absent data gives
// an empty telemetry result, a wrong password throws, and building a capsule turns missing
// telemetry or identity into an error.
const QString kPhrase =
    QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow");
const QByteArray kEnvelope = QByteArray("{\"capture\":\"enveloppe signée\"}");

QByteArray metadataZip(const QByteArray& metadata) {
    std::vector<ZipEntry> entries;
    entries.push_back({QStringLiteral("files/photo.jpg"), QByteArray("jpeg")});
    entries.push_back({QStringLiteral("metadata.json"), metadata});
    return encodeZip(std::move(entries));
}

// The base64 alphabet needs no JSON escaping, so the envelope can be pasted between the two raw
// strings as it is.
QByteArray sealedMetadata() {
    return QByteArray(R"({"title":"Constat","hardwareSeal":{"pcap":"0.2","envelopeB64":")") +
           kEnvelope.toBase64() + QByteArray(R"("}})");
}

// A signed-in user "u1" with a recovery phrase, a temporary documents folder and a sealed anchored proof
// whose archive is cached there under the password "mot-de-passe".
class PcapExportServiceTest : public ::testing::Test {
public:
    // Encryption comes first because the archive's hash is needed for the record and the file
    // name. The telemetry test calls this again, so it has to work on a fixture already filled.
    void SetUp() override {
        ASSERT_TRUE(documents.isValid());
        awaitTask(identityService->saveUserMnemonic(kPhrase));
        const auto archive = awaitTask(
            ArchiveService::encryptArchiveV2(QStringLiteral("mot-de-passe"), metadataZip(sealedMetadata())));
        record.fileHash = archive.sha256Hex;
        record.txid = QStringLiteral("Abcdefghijklmnopqrstuvwxyz0123456789_-ABCDE");
        record.pqcAlgorithm = QStringLiteral("ML-DSA-87");
        record.publicKey = QStringLiteral("0a0b");
        record.signature = QStringLiteral("0c0d");
        // The seal's digest covers the decoded envelope, not its base64 text; otherwise the build
        // would reject the telemetry as not matching the seal.
        const QString sealSha =
            QString::fromLatin1(QCryptographicHash::hash(kEnvelope, QCryptographicHash::Sha256).toHex());
        record.hardwareSealPublicJson =
            QStringLiteral(R"({"pcap":"0.2","envelopeSha256":"%1"})").arg(sealSha);
        // WriteOnly truncates a file left by an earlier call. The QFile closes when SetUp returns,
        // which flushes the bytes before a service opens the file.
        QFile cache(documents.filePath(QStringLiteral("vault_") + record.fileHash + QStringLiteral(".bin")));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write(archive.bytes);
    }

    // The user lambda holds this, so a service must not outlive the fixture. In the tests the
    // temporary service lives until the end of the full expression, which includes the awaitTask
    // around its call.
    PcapExportService service() {
        PcapExportService::Parts parts;
        parts.pqc = pqc;
        parts.identity = identityService;
        parts.store = store;
        parts.documentsFolder = documents.path();
        parts.signedInUid = [this] {
            return uid;
        };
        // 10:15:02.123 at an offset of 3600 seconds has to appear in the capsule as 09:15:02.123Z.
        parts.clock = [] {
            return QDateTime(QDate(2026, 3, 1), QTime(10, 15, 2, 123), QTimeZone(3600));
        };
        return PcapExportService(std::move(parts));
    }

    void storePassword(const QString& key, const QString& password) {
        awaitTask(store->writeBoxString(key, password));
    }

    // Declaration order matters: the store is built on the box and the identity service on the
    // store, and members are initialised in this order.
    MemoryBox box;
    std::shared_ptr<SecureBoxStore> store = std::make_shared<SecureBoxStore>(box);
    std::shared_ptr<IdentityService> identityService = std::make_shared<IdentityService>(*store);
    std::shared_ptr<PqcService> pqc = std::make_shared<PqcService>();
    QTemporaryDir documents;
    std::optional<QString> uid = QStringLiteral("u1");
    NotarisationRecord record;
};

TEST_F(PcapExportServiceTest, TelemetryComesFromTheCachedArchiveWithTheStoredPassword) {
    const struct {
        const char* name;
        std::function<void(PcapExportServiceTest&)> arrange;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"password under the user's key",
         [](PcapExportServiceTest& t) {
             // The general key holds a wrong password, so getting the envelope shows that the
             // user's key is tried first.
             t.storePassword("proof_password_" + t.record.fileHash + "_u1", QStringLiteral("mot-de-passe"));
             t.storePassword("proof_password_" + t.record.fileHash, QStringLiteral("autre"));
         },
         kEnvelope},
        {"password found without the user part",
         [](PcapExportServiceTest& t) {
             t.storePassword("proof_password_" + t.record.fileHash, QStringLiteral("mot-de-passe"));
         },
         kEnvelope},
        {"signed out reads the key without user",
         [](PcapExportServiceTest& t) {
             // The user's key now holds the wrong password, so reading it while signed out would
             // not give the envelope.
             t.uid.reset();
             t.storePassword("proof_password_" + t.record.fileHash + "_u1", QStringLiteral("autre"));
             t.storePassword("proof_password_" + t.record.fileHash, QStringLiteral("mot-de-passe"));
         },
         kEnvelope},
        {"no password stored", [](PcapExportServiceTest&) {}, std::nullopt},
        {"password of another user only",
         [](PcapExportServiceTest& t) {
             t.storePassword("proof_password_" + t.record.fileHash + "_u2", QStringLiteral("mot-de-passe"));
         },
         std::nullopt},
        {"no cache file",
         [](PcapExportServiceTest& t) {
             t.storePassword("proof_password_" + t.record.fileHash, QStringLiteral("mot-de-passe"));
             QFile::remove(t.documents.filePath("vault_" + t.record.fileHash + ".bin"));
         },
         std::nullopt},
        {"fingerprint in capitals names no cache file",
         [](PcapExportServiceTest& t) {
             // The cache file and the password both exist under the capital spelling, so the empty
             // result comes from the fingerprint's form and not from something absent.
             const QString upper = t.record.fileHash.toUpper();
             QFile::copy(t.documents.filePath("vault_" + t.record.fileHash + ".bin"),
                         t.documents.filePath("vault_" + upper + ".bin"));
             t.record.fileHash = upper;
             t.storePassword("proof_password_" + upper, QStringLiteral("mot-de-passe"));
         },
         std::nullopt},
        {"fingerprint that climbs out of the name",
         [](PcapExportServiceTest& t) {
             // With a folder named vault_ in place, the path vault_/../vault_HASH.bin leads back
             // to the real cache file. The file is reachable and the password fits, so the empty
             // result has to come from refusing the name.
             QDir(t.documents.path()).mkdir(QStringLiteral("vault_"));
             t.record.fileHash = "/../vault_" + t.record.fileHash;
             t.storePassword("proof_password_" + t.record.fileHash, QStringLiteral("mot-de-passe"));
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing removes the last case's passwords and also the saved phrase, so SetUp must
        // follow. The user is set back because one case signs out.
        box.clear();
        uid = QStringLiteral("u1");
        SetUp();
        c.arrange(*this);
        EXPECT_EQ(awaitTask(service().readCaptureTelemetry(record)), c.expected);
    }
}

TEST_F(PcapExportServiceTest, AWrongPasswordReachesTheCaller) {
    // A missing password gives an empty result, but a stored one that does not fit is an error, in
    // the read and in the build.
    storePassword("proof_password_" + record.fileHash + "_u1", QStringLiteral("pas le bon"));
    EXPECT_ANY_THROW(awaitTask(service().readCaptureTelemetry(record)));
    EXPECT_ANY_THROW(awaitTask(service().buildCapsuleBytes(record, true)));
}

TEST(PcapTelemetryFromArchive, AnythingButATextEnvelopeGivesNone) {
    // The bad cases break one layer after another: the ZIP, the UTF-8 (0xFF occurs in no valid
    // sequence), the JSON, then the types of its values. No value is expected, which differs from
    // an empty byte array.
    const struct {
        const char* name;
        QByteArray zip;
        std::optional<QByteArray> expected;
    } cases[] = {
        {"sealed metadata", metadataZip(sealedMetadata()), kEnvelope},
        {"not a ZIP", QByteArray("PK\x03\x04 broken"), std::nullopt},
        {"metadata that is not UTF-8",
         metadataZip(QByteArray("{\"hardwareSeal\":{\"envelopeB64\":\"\xff\"}}")), std::nullopt},
        {"metadata that is not JSON", metadataZip("{hardwareSeal"), std::nullopt},
        {"metadata that is a list", metadataZip("[]"), std::nullopt},
        {"seal that is a text", metadataZip(R"({"hardwareSeal":"x"})"), std::nullopt},
        {"envelope that is a number", metadataZip(R"({"hardwareSeal":{"envelopeB64":12}})"), std::nullopt},
        {"envelope that is not base64", metadataZip(R"({"hardwareSeal":{"envelopeB64":"***"}})"),
         std::nullopt},
        {"no seal", metadataZip(R"({"title":"x"})"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PcapExportService::telemetryFromArchive(c.zip), c.expected);
    }
    std::vector<ZipEntry> nested;
    nested.push_back({QStringLiteral("files/metadata.json"), sealedMetadata()});
    EXPECT_EQ(PcapExportService::telemetryFromArchive(encodeZip(std::move(nested))), std::nullopt);
}

TEST_F(PcapExportServiceTest, CapsuleBytesNeedTheIdentityAndTheTelemetryAskedFor) {
    EXPECT_EQ(
        PcapExportService::createdText(QDateTime(QDate(2026, 3, 1), QTime(10, 15, 2, 123), QTimeZone(3600))),
        QStringLiteral("2026-03-01T09:15:02.123Z"));
    try {
        // No password has been stored yet, so the telemetry read comes back empty and the build
        // turns that into the message below.
        awaitTask(service().buildCapsuleBytes(record, true));
        ADD_FAILURE() << "telemetry without a password was found";
    } catch (const quorvantis::framework::AppException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Télémétrie de capture introuvable dans l'archive."));
    }
    storePassword("proof_password_" + record.fileHash + "_u1", QStringLiteral("mot-de-passe"));
    const QByteArray withTelemetry = awaitTask(service().buildCapsuleBytes(record, true));
    // In hex, d9d9f7 is the self-described CBOR tag 55799, d2 is tag 18 for COSE_Sign1, 84 opens
    // an array of four and 581c announces 28 bytes of protected header: 6 bytes of CBOR and a
    // media type of 22 characters.
    EXPECT_TRUE(withTelemetry.startsWith(QByteArray::fromHex("d9d9f7d284581c")));
    EXPECT_TRUE(withTelemetry.contains(kEnvelope));
    const auto keyPair = awaitTask(pqc->derivePqcKeyPair(kPhrase));
    EXPECT_TRUE(withTelemetry.contains(hexToBytes(keyPair.publicKey)));
    EXPECT_TRUE(withTelemetry.contains(QByteArray("2026-03-01T09:15:02.123Z")));
    // The password is still stored, so the telemetry could be read; the false flag alone keeps it
    // out.
    EXPECT_FALSE(awaitTask(service().buildCapsuleBytes(record, false)).contains(kEnvelope));

    // A blank phrase counts as no identity. It replaces the phrase from SetUp, and telemetry is
    // not asked for, so it cannot cause the error.
    for (const QString& phrase : {QString(), QStringLiteral(" \t ")}) {
        SCOPED_TRACE(phrase.toStdString());
        awaitTask(store->writeBoxString(QString::fromLatin1(IdentityService::kMnemonicKey), phrase));
        try {
            awaitTask(service().buildCapsuleBytes(record, false));
            ADD_FAILURE() << "a capsule was signed without an identity";
        } catch (const quorvantis::framework::AppException& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Identité souveraine absente."));
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
